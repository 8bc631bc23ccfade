// SPDX-License-Identifier: GPL-2.0-or-later
// The channel list as the add-on keeps it, with what the host asks of it worked out once when
// it arrives: the group names and each group's members. No later call scans the whole list.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dunelo_records.h"

struct ChannelCatalogue {
  ChannelCatalogue() = default;
  explicit ChannelCatalogue(ChannelList list);

  // Keyed by group name, each once in ascending byte order: the positions in `channels` of
  // the group's members, in list order.
  using GroupMembers = std::map<std::string, std::vector<std::size_t>, std::less<>>;

  ChannelList channels;
  GroupMembers members;
};
