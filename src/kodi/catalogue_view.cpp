// SPDX-License-Identifier: GPL-2.0-or-later
#include "catalogue_view.h"

#include <unordered_set>

namespace kodi_view {
namespace {
// The positions among `positions` whose channel is of the kind asked for, each id once.
std::vector<std::size_t> OfKind(const ChannelCatalogue& catalogue,
                                const std::vector<std::size_t>* positions, bool radio) {
  std::vector<std::size_t> kept;
  // The set lives for one call, so a repeated id is dropped within one result only.
  std::unordered_set<std::int32_t> seen;
  // A null list stands for the whole catalogue, where the loop index is itself the position; an
  // empty list is a group without members and gives nothing.
  const std::size_t count = positions ? positions->size() : catalogue.channels.size();
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t position = positions ? (*positions)[i] : i;
    const DuneloChannel& channel = catalogue.channels[position];
    // The kind is tested first, so a listing of the other kind does not use up its id: an id
    // listed as radio and later as TV still yields its TV position.
    if (channel.isRadio == radio && seen.insert(channel.id).second) kept.push_back(position);
  }
  return kept;
}
}  // namespace

std::vector<std::size_t> Channels(const ChannelCatalogue& catalogue, bool radio) {
  return OfKind(catalogue, nullptr, radio);
}

std::vector<std::string> Groups(const ChannelCatalogue& catalogue, bool radio) {
  std::vector<std::string> names;
  for (const auto& [name, positions] : catalogue.members) {
    for (const std::size_t position : positions) {
      if (catalogue.channels[position].isRadio == radio) {
        names.push_back(name);
        // One channel of the kind is enough; going on would add the name again for each further
        // one. A mixed group is named for both kinds.
        break;
      }
    }
  }
  return names;
}

std::vector<std::size_t> Members(const ChannelCatalogue& catalogue, const std::string& group,
                                 bool radio) {
  const auto found = catalogue.members.find(group);
  // A name the catalogue does not hold gives an empty list, the same as a group with no channel of
  // this kind.
  if (found == catalogue.members.end()) return {};
  return OfKind(catalogue, &found->second, radio);
}

std::vector<NumberedMember> NumberedMembers(const ChannelCatalogue& catalogue,
                                            const std::string& group, bool radio) {
  std::vector<NumberedMember> numbered;
  unsigned int number = 0;
  // Counting follows the filter, so numbers have no gaps: members TV, radio, TV asked for as TV
  // get 1 and 2.
  for (const std::size_t position : Members(catalogue, group, radio))
    numbered.push_back({position, ++number});
  return numbered;
}

unsigned int ChannelNumber(const DuneloChannel& channel) {
  // Without the test an id of -1 would turn into 4294967295.
  return channel.id > 0 ? static_cast<unsigned int>(channel.id) : 0;
}

// The catalogue must not be null. The lists are built from m_catalogue, which is declared first
// and so set first; the parameter is already moved from by then. Element 0 is TV and 1 is radio,
// matching the bool used as index.
Lineup::Lineup(std::shared_ptr<const ChannelCatalogue> catalogue)
    : m_catalogue(std::move(catalogue)),
      m_channels{kodi_view::Channels(*m_catalogue, false), kodi_view::Channels(*m_catalogue, true)},
      m_groups{kodi_view::Groups(*m_catalogue, false), kodi_view::Groups(*m_catalogue, true)} {}

unsigned int BroadcastId(const DuneloEpgEntry& entry) {
  constexpr unsigned int kForTimeZero = 0x80000000u;
  return entry.startTime != 0 ? static_cast<unsigned int>(entry.startTime) : kForTimeZero;
}

}  // namespace kodi_view
