// The add-on's channels with the groups they belong to, as XBMC learns them:
// GetChannels, then GetChannelGroups and GetChannelGroupMembers for each group.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "addon_session.h"

namespace pvrhost {

struct GroupEntry {
  PVR_CHANNEL_GROUP record;
  std::vector<PVR_CHANNEL_GROUP_MEMBER> members;
  std::string Name() const;
};

struct ChannelEntry {
  PVR_CHANNEL record;
  std::vector<std::string> groups;  // in the order the add-on listed the groups
  std::string Name() const;
};

// The TV groups, then the radio groups, each with its members.
std::vector<GroupEntry> FetchGroups(AddonSession& session);

// The channels as transferred (TV, radio or both), each with its groups.
std::vector<ChannelEntry> FetchChannels(AddonSession& session, bool tv, bool radio,
                                        const std::vector<GroupEntry>& groups);

// The group of that name; CommandError when there is none.
const GroupEntry& FindGroup(const std::vector<GroupEntry>& groups, const std::string& name);

// The first channel with that id among TV and radio; CommandError when there is none.
PVR_CHANNEL FindChannel(AddonSession& session, unsigned int id);

bool IsMember(const GroupEntry& group, unsigned int channelId);

}  // namespace pvrhost
