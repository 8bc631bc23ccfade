// SPDX-License-Identifier: GPL-2.0-or-later
#include "catalog.h"

#include <algorithm>

#include "record_text.h"

namespace pvrhost {

// Gathers an add-on's groups and channels through the session and joins them by channel id.
// FetchGroups yields a vector that GroupIndex turns into sorted pairs, which FetchChannels
// searches for each channel it copies. GroupIndex keeps a reference to that vector and FindGroup
// returns one into it, so the vector must outlive both and stay unchanged.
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

// With channels 7 and 9 in group 0 and channel 7 in group 1, the pairs sort to (7,0), (7,1),
// (9,0), so the groups of one channel lie side by side.
GroupIndex::GroupIndex(const std::vector<GroupEntry>& groups) : groups_(groups) {
  for (std::size_t g = 0; g < groups.size(); ++g) {
    for (const GroupMember& member : groups[g].members)
      memberships_.emplace_back(member.channelId, g);
  }
  std::sort(memberships_.begin(), memberships_.end());
  // A member listed twice in a group gives two equal pairs; the sort has made them neighbours, as
  // std::unique needs.
  memberships_.erase(std::unique(memberships_.begin(), memberships_.end()), memberships_.end());
}

std::vector<std::string> GroupIndex::GroupsOf(unsigned int channelId) const {
  // Group index 0 is the smallest an id can be paired with, so this finds the id's first pair, or
  // the place where it would be.
  const auto first = std::lower_bound(memberships_.begin(), memberships_.end(),
                                      std::make_pair(channelId, std::size_t{0}));
  std::vector<std::string> names;
  for (auto it = first; it != memberships_.end() && it->first == channelId; ++it) {
    const std::string name = groups_[it->second].Name();
    // Two groups of one name (a TV and a radio one) read as one.
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

bool GroupIndex::IsMember(const GroupEntry& group, unsigned int channelId) const {
  // The index comes from the address, so group must be an element of the vector given to the
  // constructor, not a copy.
  const std::size_t index = static_cast<std::size_t>(&group - groups_.data());
  return std::binary_search(memberships_.begin(), memberships_.end(),
                            std::make_pair(channelId, index));
}

void ForEachChannel(AddonSession& session, bool tv, bool radio,
                    const std::function<void(const PVR_CHANNEL&)>& each) {
  if (tv) session.ForEachChannel(false, each);
  if (radio) session.ForEachChannel(true, each);
}

std::vector<ChannelEntry> FetchChannels(AddonSession& session, bool tv, bool radio,
                                        const std::vector<GroupEntry>& groups) {
  const GroupIndex index(groups);
  std::vector<ChannelEntry> channels;
  ForEachChannel(session, tv, radio, [&](const PVR_CHANNEL& channel) {
    channels.push_back({channel, index.GroupsOf(channel.iUniqueId)});
  });
  return channels;
}

const GroupEntry& FindGroup(const std::vector<GroupEntry>& groups, const std::string& name) {
  for (const GroupEntry& group : groups) {
    if (group.Name() == name) return group;
  }
  if (groups.empty())
    throw CommandError("the add-on has no channel groups, so none named '" + name + "'");
  throw CommandError("the add-on has no channel group named '" + name +
                     "'; 'pvrhost groups' lists them");
}

PVR_CHANNEL FindChannel(AddonSession& session, unsigned int id) {
  std::optional<PVR_CHANNEL> found;
  for (const bool radio : {false, true}) {
    session.ForEachChannel(radio, [&](const PVR_CHANNEL& channel) {
      // The callback has no return value to end the walk with, so the test on found keeps the
      // first match when an id comes twice.
      if (!found && channel.iUniqueId == id) found = channel;
    });
    if (found) return *found;
  }
  throw CommandError("the add-on has no channel with id " + std::to_string(id) +
                     "; 'pvrhost channels' and 'pvrhost channels --radio' list them");
}

}  // namespace pvrhost
