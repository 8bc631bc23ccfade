// channels: the channel table with the groups each channel belongs to.
#include <optional>

#include "catalog.h"
#include "commands.h"
#include "json_lines.h"
#include "record_text.h"
#include "text_table.h"

namespace pvrhost {
namespace {

std::string Join(const std::vector<std::string>& parts) {
  std::string joined;
  for (const std::string& part : parts) joined += (joined.empty() ? "" : ", ") + part;
  return joined;
}

Json::Value ChannelRecord(const ChannelEntry& entry) {
  const PVR_CHANNEL& c = entry.record;
  Json::Value record;
  record["id"] = c.iUniqueId;
  record["name"] = entry.Name();
  record["radio"] = c.bIsRadio;
  record["number"] = c.iChannelNumber;
  record["groups"] = Json::Value(Json::arrayValue);
  for (const std::string& group : entry.groups) record["groups"].append(group);
  record["icon"] = FieldText(c.strIconPath);
  record["url"] = FieldText(c.strStreamURL);
  record["input_format"] = FieldText(c.strInputFormat);
  record["encryption"] = c.iEncryptionSystem;
  record["hidden"] = c.bIsHidden;
  return record;
}

void Run(CommandContext& context, bool radio, const std::optional<std::string>& group) {
  const std::vector<GroupEntry> groups = FetchGroups(context.session);
  const GroupEntry* only = group ? &FindGroup(groups, *group) : nullptr;
  std::vector<ChannelEntry> channels = FetchChannels(context.session, !radio, radio, groups);
  JsonLines json(context.out);
  TextTable table({"ID", "Name", "Group", "Icon", "Placeholder URL"});
  for (const ChannelEntry& entry : channels) {
    if (only != nullptr && !IsMember(*only, entry.record.iUniqueId)) continue;
    if (context.json) {
      json.Write(ChannelRecord(entry));
    } else {
      table.AddRow({std::to_string(entry.record.iUniqueId), entry.Name(), Join(entry.groups),
                    FieldText(entry.record.strIconPath), FieldText(entry.record.strStreamURL)});
    }
  }
  if (!context.json) table.Print(context.out);
}

}  // namespace

Command ChannelsCommand() {
  return {"channels", "[--radio] [--group NAME]", "the TV (or radio) channels with their groups and icons",
          "  --radio       the radio channels instead of the TV channels\n"
          "  --group NAME  only the members of that group\n",
          [](CommandArguments& arguments) -> CommandRun {
            const bool radio = arguments.Flag("--radio");
            const std::optional<std::string> group = arguments.Value("--group");
            arguments.Finish();
            return [radio, group](CommandContext& context) { Run(context, radio, group); };
          }};
}

}  // namespace pvrhost
