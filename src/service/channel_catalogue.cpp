// SPDX-License-Identifier: GPL-2.0-or-later
#include "channel_catalogue.h"

ChannelCatalogue::ChannelCatalogue(ChannelList list) : channels(std::move(list)) {
  // Reads the member, as `list` is moved from; positions stay right in a copied catalogue.
  for (std::size_t position = 0; position < channels.size(); ++position) {
    members[channels[position].groupName].push_back(position);
  }
}
