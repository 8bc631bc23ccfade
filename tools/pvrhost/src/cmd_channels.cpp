// SPDX-License-Identifier: GPL-2.0-or-later
// channels: the channel table with the groups each channel belongs to. The records
// are not kept: JSON lines go out as the add-on transfers them, the table keeps only
// its cells.
#include <optional>

#include "catalog.h"
#include "commands.h"
#include "json_lines.h"
#include "record_text.h"
#include "textkit/text_table.h"

namespace pvrhost {
namespace {

// Turns one walk over the TV or the radio channels into JSON records or table rows.
// ChannelsCommand reads the options and returns a closure; Run does the add-on work later, when
// that closure is given its context. Run fetches the groups before the channels, because both the
// filter and the group names of each channel come from the GroupIndex built on them.
std::string Join(const std::vector<std::string>& parts) {
  std::string joined;
  for (const std::string& part : parts) joined += (joined.empty() ? "" : ", ") + part;
  return joined;
}

Json::Value ChannelRecord(const PVR_CHANNEL& c, const std::vector<std::string>& groups) {
  Json::Value record;
  record["id"] = c.iUniqueId;
  record["name"] = FieldText(c.strChannelName);
  record["radio"] = c.bIsRadio;
  record["number"] = c.iChannelNumber;
  // Set as an array up front, so that a channel in no group gives [] and not null.
  record["groups"] = Json::Value(Json::arrayValue);
  for (const std::string& group : groups) record["groups"].append(group);
  record["icon"] = FieldText(c.strIconPath);
  record["url"] = FieldText(c.strStreamURL);
  record["input_format"] = FieldText(c.strInputFormat);
  record["encryption"] = c.iEncryptionSystem;
  record["hidden"] = c.bIsHidden;
  return record;
}

// 0 is the add-on's way of giving no number.
std::string NumberCell(unsigned int number) { return number == 0 ? "-" : std::to_string(number); }

std::string NameCell(const PVR_CHANNEL& c) {
  return FieldText(c.strChannelName) + (c.bIsHidden ? " (hidden)" : "");
}

void Run(CommandContext& context, bool radio, const std::optional<std::string>& group) {
  AddonSession& session = context.session;
  const std::vector<GroupEntry> groups = FetchGroups(session);
  // An unknown group name throws here, before any channel is asked for or written. The pointer
  // leads into groups, the same vector the index is built on, as IsMember requires.
  const GroupEntry* only = group ? &FindGroup(groups, *group) : nullptr;
  const GroupIndex index(groups);
  const std::string kind = radio ? "radio" : "TV";
  // Only a note: the walk below still runs, and the table is still printed.
  if (!session.SupportsKind(radio))
    session.Note("the add-on has no " + kind + " channels: it does not support " + kind);

  JsonLines json(context.out);
  textkit::TextTable table({{"Number"}, {"ID"}, {"Name"}, {"Groups"}, {"Icon"}, {"Stream URL"}});
  session.ForEachChannel(radio, [&](const PVR_CHANNEL& channel) {
    const unsigned int id = channel.iUniqueId;  // a copy: the record is packed
    // The filter comes first, so group names are looked up only for channels that are shown.
    if (only != nullptr && !index.IsMember(*only, id)) return;
    if (context.json) {
      json.Write(ChannelRecord(channel, index.GroupsOf(id)));
    } else {
      table.AddRow({NumberCell(channel.iChannelNumber), std::to_string(id), NameCell(channel),
                    Join(index.GroupsOf(id)), FieldText(channel.strIconPath),
                    FieldText(channel.strStreamURL)});
    }
  });
  // The rows were gathered during the walk; in JSON mode the table stayed empty and is not
  // printed.
  if (!context.json) table.Print(context.out);
}

}  // namespace

Command ChannelsCommand() {
  return {"channels",
          "[--radio] [--group NAME]",
          "the TV (or radio) channels with their numbers, groups and icons",
          "  --radio       the radio channels instead of the TV channels\n"
          "  --group NAME  only the members of that group\n"
          "\n"
          "A hidden channel is marked '(hidden)'; a number of '-' is one the add-on left to\n"
          "the host. With --json, each channel is written as the add-on hands it over.\n",
          {{"--radio", false}, {"--group", true}},
          [](CommandArguments& arguments) -> CommandRun {
            const bool radio = arguments.Flag("--radio");
            const std::optional<std::string> group = arguments.Value("--group");
            // Finish throws on any word left over, so a stray argument fails before the add-on is
            // asked for anything.
            arguments.Finish();
            // Captured by value, since the closure runs after these locals are gone.
            return [radio, group](CommandContext& context) { Run(context, radio, group); };
          }};
}

}  // namespace pvrhost
