// SPDX-License-Identifier: GPL-2.0-or-later
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "emulator/lineup.h"

namespace emulator {
namespace {

constexpr int kChannelsPerGroup = 100;
constexpr int kMaxGroups = 50;
constexpr std::array<const char*, 5> kWords = {"Channel", "Kanál", "Канал", "Chaîne", "チャンネル"};

std::string Numbered(const char* word, int number, int width) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%0*d", width, number);
  return std::string(word) + " " + digits;
}

Channel NthChannel(int k) {
  Channel channel;
  channel.id = 1000 + 3 * k;
  channel.name = Numbered(kWords[k % kWords.size()], k + 1, 4);
  channel.icon = "/img/ico/" + std::to_string(channel.id) + ".png";
  channel.isVideo = k % 10 != 9;
  return channel;
}

// Groups of ceil(count / groups) channels each, so the last may be short and
// fewer groups than planned may be filled.
Lineup RoughlyHundreds(int channelCount) {
  Lineup lineup;
  const int groups =
      std::clamp((channelCount + kChannelsPerGroup - 1) / kChannelsPerGroup, 1, kMaxGroups);
  const int perGroup = (channelCount + groups - 1) / groups;
  for (int k = 0; k < channelCount; ++k) {
    const int g = k / perGroup;
    if (static_cast<int>(lineup.groups.size()) <= g) {
      lineup.groups.push_back({Numbered("Paket", g + 1, 2), {}});
    }
    lineup.groups.back().channels.push_back(NthChannel(k));
  }
  return lineup;
}

// Group g holds channels [g * count / groups, (g + 1) * count / groups): sizes
// differ by at most one, and every group exists even when empty.
Lineup EvenlySpread(int channelCount, int groupCount) {
  Lineup lineup;
  lineup.groups.reserve(static_cast<size_t>(groupCount));
  int k = 0;
  for (int g = 0; g < groupCount; ++g) {
    Group group{Numbered("Paket", g + 1, 2), {}};
    const int end = static_cast<int>(static_cast<long long>(channelCount) * (g + 1) / groupCount);
    group.channels.reserve(static_cast<size_t>(end - k));
    for (; k < end; ++k) {
      group.channels.push_back(NthChannel(k));
    }
    lineup.groups.push_back(std::move(group));
  }
  return lineup;
}

}  // namespace

Lineup LargeLineup(int channelCount, int groupCount) {
  if (channelCount <= 0) {
    return Lineup();
  }
  return groupCount > 0 ? EvenlySpread(channelCount, groupCount) : RoughlyHundreds(channelCount);
}

}  // namespace emulator
