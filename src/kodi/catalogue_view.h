// SPDX-License-Identifier: GPL-2.0-or-later
// What Kodi is shown of the channel catalogue and the guide. Kodi keeps TV and radio apart: a
// group holds channels of its own kind only, and a unique id names one channel. So each channel
// is published once, and each service group once for each kind of channel it holds.
#pragma once

#include <cstddef>
#include <memory>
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

// A group's members as Kodi is given them: each one's position in the catalogue and its channel
// number within the group, 1, 2, 3 ... in the order of Members(). Kodi 20 and 21 keep none of
// these numbers: they number a group's channels themselves, or by ChannelNumber().
struct NumberedMember {
  std::size_t position;
  unsigned int number;
};
std::vector<NumberedMember> NumberedMembers(const ChannelCatalogue& catalogue,
                                            const std::string& group, bool radio);

// The channel's number, as the service numbers it and XBMC 12 gives it in every guide entry:
// its id. Kodi shows it with "Use channel numbers from backend". An id below 1 has no number (0),
// which Kodi takes as "none" and numbers itself.
unsigned int ChannelNumber(const DuneloChannel& channel);

// The id Kodi knows a programme by, for its reminders and searches: its start time, the same
// in every window that holds it and unique for the channel, as each programme is handed over
// once. Every start but 0 is its own 32-bit pattern (negative ones 2^31 and up). Kodi takes 0
// for no id, so a start at 0 gets 2^31, the id of INT_MIN (13 December 1901, 20:45:52 UTC): of
// all starts only these two, which no real guide gives, share an id.
unsigned int BroadcastId(const DuneloEpgEntry& entry);

// What Kodi is shown of one snapshot: each kind's channels and groups, as Channels() and
// Groups() give them, worked out once when the snapshot arrives. Kodi asks for them over and
// over (the amounts, then each kind), and a snapshot never changes, so no later question
// scans the list.
class Lineup {
 public:
  explicit Lineup(std::shared_ptr<const ChannelCatalogue> catalogue);

  const ChannelCatalogue& Catalogue() const { return *m_catalogue; }
  const std::vector<std::size_t>& Channels(bool radio) const { return m_channels[radio]; }
  const std::vector<std::string>& Groups(bool radio) const { return m_groups[radio]; }

 private:
  std::shared_ptr<const ChannelCatalogue> m_catalogue;
  std::vector<std::size_t> m_channels[2];  // TV, radio
  std::vector<std::string> m_groups[2];
};

}  // namespace kodi_view
