// SPDX-License-Identifier: GPL-2.0-or-later
// What Kodi should show for a service line-up: each channel once per id, TV and radio apart,
// and each service group once for TV and once for radio, with the members of that kind.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "emulator/lineup.h"

namespace kodi_test {

struct ExpectedChannel {
  std::string name;
  std::string icon;
};

struct ExpectedSide {
  std::map<int, ExpectedChannel> channels;      // by the service's id
  std::map<std::string, std::set<int>> groups;  // group name -> member ids
};

struct ExpectedLineup {
  ExpectedSide tv;
  ExpectedSide radio;
};

ExpectedLineup ExpectLineup(const emulator::Lineup& lineup);

// The site root before the service's icon path.
std::string IconUrl(const std::string& servicePath);

// A few channels to follow into the guide and playback: the first TV channel, the first
// radio channel, the first channel the service lists in two groups and the last channel.
std::vector<int> SampleChannels(const emulator::Lineup& lineup);

}  // namespace kodi_test
