// SPDX-License-Identifier: GPL-2.0-or-later
// What Kodi 20 is shown of the channel catalogue. Kodi keeps TV and radio apart: a group
// holds channels of its own kind only, and a unique id names one channel. So each channel is
// published once, and each service group once for each kind of channel it holds.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "channel_catalogue.h"

namespace kodi_view {

// Positions in the catalogue of its TV (or radio) channels, each unique id once, first
// listing first.
std::vector<std::size_t> Channels(const ChannelCatalogue& catalogue, bool radio);

// The names of the groups that hold a TV (or radio) channel, in byte order.
std::vector<std::string> Groups(const ChannelCatalogue& catalogue, bool radio);

// Positions of the TV (or radio) members of a group, each unique id once, in list order.
std::vector<std::size_t> Members(const ChannelCatalogue& catalogue, const std::string& group,
                                 bool radio);

}  // namespace kodi_view
