// SPDX-License-Identifier: GPL-2.0-or-later
// The add-on's channels with the groups they belong to, as XBMC learns them:
// GetChannels, GetChannelGroups and GetChannelGroupMembers for each group. Kept
// small: a line-up of tens of thousands of channels is walked, not copied.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "addon_session.h"

namespace pvrhost {

struct GroupEntry {
  PVR_CHANNEL_GROUP record;
  std::vector<GroupMember> members;  // in the add-on's order
  std::string Name() const;
};

struct ChannelEntry {
  PVR_CHANNEL record;
  std::vector<std::string> groups;  // in the order the add-on listed the groups
  std::string Name() const;
};

// The TV groups, then the radio groups, each with its members; none when the add-on
// has no groups.
std::vector<GroupEntry> FetchGroups(AddonSession& session);

// Which groups each channel is in, and whether it is in one group: looked up in
// logarithmic time however many members there are.
class GroupIndex {
 public:
  explicit GroupIndex(const std::vector<GroupEntry>& groups);
  // The names of the channel's groups, in the order the add-on listed the groups.
  std::vector<std::string> GroupsOf(unsigned int channelId) const;
  bool IsMember(const GroupEntry& group, unsigned int channelId) const;

 private:
  const std::vector<GroupEntry>& groups_;
  std::vector<std::pair<unsigned int, std::size_t>>
      memberships_;  // (channel id, group index), sorted
};

// Every channel of the kinds asked for (TV first), as the add-on transfers them.
void ForEachChannel(AddonSession& session, bool tv, bool radio,
                    const std::function<void(const PVR_CHANNEL&)>& each);

// The channels as transferred (TV, radio or both), each with its groups.
std::vector<ChannelEntry> FetchChannels(AddonSession& session, bool tv, bool radio,
                                        const std::vector<GroupEntry>& groups);

// The group of that name; CommandError when there is none.
const GroupEntry& FindGroup(const std::vector<GroupEntry>& groups, const std::string& name);

// The first channel with that id among TV and radio; CommandError when there is none.
PVR_CHANNEL FindChannel(AddonSession& session, unsigned int id);

}  // namespace pvrhost
