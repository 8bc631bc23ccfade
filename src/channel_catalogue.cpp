/*
 * Indexes a channel list by group name, keeping positions instead of copies, so the order of
 * `channels` must not change afterwards.
 */
#include "channel_catalogue.h"

ChannelCatalogue::ChannelCatalogue(ChannelList list) : channels(std::move(list)) {
  for (std::size_t position = 0; position < channels.size(); ++position) {
    const std::string& group = channels[position].groupName;
    auto found = members.find(group);
    if (found == members.end()) {
      found = members.emplace(group, std::vector<std::size_t>()).first;
      groups.insert(group);
    }
    found->second.push_back(position);
  }
}
