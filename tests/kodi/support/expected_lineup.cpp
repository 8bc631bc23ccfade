// SPDX-License-Identifier: GPL-2.0-or-later
#include "expected_lineup.h"

namespace kodi_test {

// Derives from the emulator's line-up the channels and groups that Kodi's answers are compared
// with, and picks a small sample of channel ids for deeper tests.
std::string IconUrl(const std::string& servicePath) { return "http://dunelo.tv" + servicePath; }

ExpectedLineup ExpectLineup(const emulator::Lineup& lineup) {
  ExpectedLineup expected;
  for (const emulator::Channel& channel : emulator::DistinctChannels(lineup)) {
    ExpectedSide& side = channel.isVideo ? expected.tv : expected.radio;
    side.channels[channel.id] = {channel.name, IconUrl(channel.icon)};
  }
  for (const emulator::Group& group : lineup.groups) {
    // Indexing by name creates the group only on the side that has a member, so a group holding TV
    // channels alone gets no radio entry.
    for (const emulator::Channel& channel : group.channels) {
      (channel.isVideo ? expected.tv : expected.radio).groups[group.name].insert(channel.id);
    }
  }
  return expected;
}

std::vector<int> SampleChannels(const emulator::Lineup& lineup) {
  std::vector<int> sample;
  // One channel can meet several criteria; the check keeps each id once, in the order found.
  auto add = [&sample](int id) {
    for (int known : sample) {
      if (known == id) return;
    }
    sample.push_back(id);
  };
  const std::vector<emulator::Channel> channels = emulator::DistinctChannels(lineup);
  for (const bool video : {true, false}) {
    for (const emulator::Channel& channel : channels) {
      if (channel.isVideo == video) {
        add(channel.id);
        break;
      }
    }
  }
  std::map<int, int> listings;
  for (const emulator::Group& group : lineup.groups) {
    for (const emulator::Channel& channel : group.channels) {
      ++listings[channel.id];
    }
  }
  for (const emulator::Channel& channel : channels) {
    // A channel in no group is counted as 0 here and passed over.
    if (listings[channel.id] > 1) {
      add(channel.id);
      break;
    }
  }
  // The guard matters because back() on an empty vector is undefined.
  if (!channels.empty()) add(channels.back().id);
  return sample;
}

}  // namespace kodi_test
