// groups and members: the channel groups and what is in them.
#include <map>

#include "catalog.h"
#include "commands.h"
#include "json_lines.h"
#include "text_table.h"

namespace pvrhost {
namespace {

void RunGroups(CommandContext& context) {
  JsonLines json(context.out);
  TextTable table({"Group", "Radio", "Members"});
  for (const GroupEntry& group : FetchGroups(context.session)) {
    if (context.json) {
      Json::Value record;
      record["name"] = group.Name();
      record["radio"] = group.record.bIsRadio;
      record["members"] = static_cast<Json::UInt64>(group.members.size());
      json.Write(record);
    } else {
      table.AddRow({group.Name(), group.record.bIsRadio ? "yes" : "no", std::to_string(group.members.size())});
    }
  }
  if (!context.json) table.Print(context.out);
}

void RunMembers(CommandContext& context, const std::string& name) {
  const std::vector<GroupEntry> groups = FetchGroups(context.session);
  const GroupEntry& group = FindGroup(groups, name);
  std::map<unsigned int, std::string> names;
  for (const ChannelEntry& channel : FetchChannels(context.session, true, true, groups)) {
    const unsigned int id = channel.record.iUniqueId;  // a copy: the record is packed
    names.emplace(id, channel.Name());
  }
  JsonLines json(context.out);
  TextTable table({"ID", "Name", "Number"});
  for (const PVR_CHANNEL_GROUP_MEMBER& member : group.members) {
    const unsigned int id = member.iChannelUniqueId;
    const unsigned int number = member.iChannelNumber;
    const auto found = names.find(id);
    const std::string channelName = found != names.end() ? found->second : "";
    if (context.json) {
      Json::Value record;
      record["group"] = name;
      record["id"] = id;
      record["name"] = channelName;
      record["number"] = number;
      json.Write(record);
    } else {
      table.AddRow({std::to_string(id), channelName.empty() ? "?" : channelName, std::to_string(number)});
    }
  }
  if (!context.json) table.Print(context.out);
}

}  // namespace

Command GroupsCommand() {
  return {"groups", "", "the channel groups with their member counts", "",
          [](CommandArguments& arguments) -> CommandRun {
            arguments.Finish();
            return RunGroups;
          }};
}

Command MembersCommand() {
  return {"members", "GROUP", "the channels of one group",
          "  GROUP  the group's name as 'groups' shows it (quote it when it has blanks)\n",
          [](CommandArguments& arguments) -> CommandRun {
            const std::string group = arguments.Positional("a GROUP name");
            arguments.Finish();
            return [group](CommandContext& context) { RunMembers(context, group); };
          }};
}

}  // namespace pvrhost
