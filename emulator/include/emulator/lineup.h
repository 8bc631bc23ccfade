// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>
#include <vector>

namespace emulator {

struct Channel {
  int id = 0;
  std::string name;
  std::string icon;     // path on the service host, may be empty
  bool isVideo = true;  // false: radio
};

struct Group {
  std::string name;
  std::vector<Channel> channels;
};

// A channel may be listed in more than one group; it keeps its id in each.
struct Lineup {
  std::vector<Group> groups;
};

// The line-up the demo account sees: a few hundred channels, TV and radio,
// some listed twice, names in several scripts.
Lineup StandardLineup();

// Thousands of plainly named channels, for load and benchmark runs. With
// groupCount > 0 the channels are spread evenly, in order, over exactly that many
// groups; 0 picks about a hundred channels a group, at most 50 groups.
Lineup LargeLineup(int channelCount = 5000, int groupCount = 0);

// Every distinct channel once, in first-listed order.
std::vector<Channel> DistinctChannels(const Lineup& lineup);

}  // namespace emulator
