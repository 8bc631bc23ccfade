#include "catalog.h"

#include <map>

#include "record_text.h"

namespace pvrhost {
std::string GroupEntry::Name() const { return FieldText(record.strGroupName); }

std::string ChannelEntry::Name() const { return FieldText(record.strChannelName); }

std::vector<GroupEntry> FetchGroups(AddonSession& session) {
  std::vector<GroupEntry> groups;
  for (bool radio : {false, true}) {
    for (const PVR_CHANNEL_GROUP& group : session.Groups(radio)) {
      groups.push_back({group, session.Members(group)});
    }
  }
  return groups;
}

std::vector<ChannelEntry> FetchChannels(AddonSession& session, bool tv, bool radio,
                                        const std::vector<GroupEntry>& groups) {
  std::map<unsigned int, std::vector<std::string>> groupsOf;
  for (const GroupEntry& group : groups) {
    for (const PVR_CHANNEL_GROUP_MEMBER& member : group.members) {
      const unsigned int id = member.iChannelUniqueId;  // a copy: the record is packed
      auto& names = groupsOf[id];
      if (names.empty() || names.back() != group.Name()) names.push_back(group.Name());
    }
  }
  std::vector<ChannelEntry> channels;
  for (bool kind : {false, true}) {
    if ((kind && !radio) || (!kind && !tv)) continue;
    for (const PVR_CHANNEL& channel : session.Channels(kind)) {
      const unsigned int id = channel.iUniqueId;
      channels.push_back({channel, groupsOf[id]});
    }
  }
  return channels;
}

const GroupEntry& FindGroup(const std::vector<GroupEntry>& groups, const std::string& name) {
  for (const GroupEntry& group : groups) {
    if (group.Name() == name) return group;
  }
  throw CommandError("the add-on has no channel group named '" + name + "'; 'pvrhost groups' lists them");
}

PVR_CHANNEL FindChannel(AddonSession& session, unsigned int id) {
  for (bool radio : {false, true}) {
    for (const PVR_CHANNEL& channel : session.Channels(radio)) {
      if (channel.iUniqueId == id) return channel;
    }
  }
  throw CommandError("the add-on has no channel with id " + std::to_string(id) +
                     "; 'pvrhost channels' and 'pvrhost channels --radio' list them");
}

bool IsMember(const GroupEntry& group, unsigned int channelId) {
  for (const PVR_CHANNEL_GROUP_MEMBER& member : group.members) {
    if (member.iChannelUniqueId == channelId) return true;
  }
  return false;
}

}  // namespace pvrhost
