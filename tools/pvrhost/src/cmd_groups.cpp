// SPDX-License-Identifier: GPL-2.0-or-later
// groups and members: the channel groups and what is in them.
#include <map>

#include "catalog.h"
#include "commands.h"
#include "json_lines.h"
#include "record_text.h"
#include "textkit/text_table.h"

namespace pvrhost {
namespace {

// Answers two questions from the same FetchGroups result: which groups there are, and which
// channels one of them holds. RunGroups needs only the groups and their member lists. RunMembers
// also walks the channels, because a group member carries an id and a number but its name is taken
// from the channel record. Both write JSON lines as they go, or fill a table that is printed at
// the end.
void RunGroups(CommandContext& context) {
  if (!context.session.SupportsGroups())
    context.session.Note("the add-on has no channel groups: it does not support them");
  JsonLines json(context.out);
  textkit::TextTable table({{"Group"}, {"Radio"}, {"Members"}});
  for (const GroupEntry& group : FetchGroups(context.session)) {
    if (context.json) {
      Json::Value record;
      record["name"] = group.Name();
      record["radio"] = group.record.bIsRadio;
      record["members"] = static_cast<Json::UInt64>(group.members.size());
      json.Write(record);
    } else {
      table.AddRow({group.Name(), group.record.bIsRadio ? "yes" : "no",
                    std::to_string(group.members.size())});
    }
  }
  if (!context.json) table.Print(context.out);
}

void RunMembers(CommandContext& context, const std::string& name) {
  const std::vector<GroupEntry> groups = FetchGroups(context.session);
  const GroupEntry& group = FindGroup(groups, name);
  // The names of this group's channels only: a group is often a small part of the line-up.
  std::map<unsigned int, std::string> names;
  // Each wanted id starts with an empty name, which stands for "not found yet"; an id listed twice
  // in the group still has one entry.
  for (const GroupMember& member : group.members) names.emplace(member.channelId, "");
  // TV and radio are both walked, whatever the kind of the group.
  ForEachChannel(context.session, true, true, [&names](const PVR_CHANNEL& channel) {
    const auto found = names.find(channel.iUniqueId);
    // The first name that is not empty stays when several channel records share an id.
    if (found != names.end() && found->second.empty())
      found->second = FieldText(channel.strChannelName);
  });
  JsonLines json(context.out);
  textkit::TextTable table({{"ID"}, {"Name"}, {"Number"}});
  // Goes by the member list and not by the map, which keeps the add-on's order and any repeated
  // member.
  for (const GroupMember& member : group.members) {
    const unsigned int id = member.channelId;
    const unsigned int number = member.channelNumber;
    const auto found = names.find(id);
    // Stays empty when no channel record gave a name: JSON then carries the empty text, while the
    // table shows "?".
    const std::string channelName = found != names.end() ? found->second : "";
    if (context.json) {
      Json::Value record;
      record["group"] = name;
      record["id"] = id;
      record["name"] = channelName;
      record["number"] = number;
      json.Write(record);
    } else {
      table.AddRow(
          {std::to_string(id), channelName.empty() ? "?" : channelName, std::to_string(number)});
    }
  }
  if (!context.json) table.Print(context.out);
}

}  // namespace

Command GroupsCommand() {
  return {"groups",
          "",
          "the channel groups with their member counts",
          "",
          {},
          [](CommandArguments& arguments) -> CommandRun {
            arguments.Finish();
            // Nothing was read from the command line, so the plain function serves as the run
            // step.
            return RunGroups;
          }};
}

Command MembersCommand() {
  return {"members",
          "GROUP",
          "the channels of one group",
          "  GROUP  the group's name as 'groups' shows it (quote it when it has blanks; put\n"
          "         -- before one that starts with '-')\n",
          {},
          [](CommandArguments& arguments) -> CommandRun {
            // Must come before Finish, which rejects every positional still there. Without a group
            // name this throws a usage error.
            const std::string group = arguments.Positional("a GROUP name");
            arguments.Finish();
            return [group](CommandContext& context) { RunMembers(context, group); };
          }};
}

}  // namespace pvrhost
