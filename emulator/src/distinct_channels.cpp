// SPDX-License-Identifier: GPL-2.0-or-later
#include <unordered_set>

#include "emulator/lineup.h"

namespace emulator {

// Groups are walked in order and the first listing of an id wins: ids 5, 7, 5 give 5, 7, whatever
// the later entry holds.
std::vector<Channel> DistinctChannels(const Lineup& lineup) {
  std::vector<Channel> result;
  std::unordered_set<int> seen;
  for (const Group& group : lineup.groups) {
    for (const Channel& channel : group.channels) {
      if (seen.insert(channel.id).second) {
        result.push_back(channel);
      }
    }
  }
  return result;
}

}  // namespace emulator
