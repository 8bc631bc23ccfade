#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "emulator/lineup.h"

namespace emulator {
namespace {

constexpr int kChannelsPerGroup = 100;
constexpr int kMaxGroups = 50;
constexpr std::array<const char*, 5> kWords = {"Channel", "Kanál", "Канал", "Chaîne",
                                               "チャンネル"};

std::string Numbered(const char* word, int number, int width) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%0*d", width, number);
  return std::string(word) + " " + digits;
}

}  // namespace

Lineup LargeLineup(int channelCount) {
  Lineup lineup;
  if (channelCount <= 0) {
    return lineup;
  }
  const int groups =
      std::clamp((channelCount + kChannelsPerGroup - 1) / kChannelsPerGroup, 1, kMaxGroups);
  const int perGroup = (channelCount + groups - 1) / groups;
  for (int k = 0; k < channelCount; ++k) {
    const int g = k / perGroup;
    if (static_cast<int>(lineup.groups.size()) <= g) {
      lineup.groups.push_back({Numbered("Paket", g + 1, 2), {}});
    }
    Channel channel;
    channel.id = 1000 + 3 * k;
    channel.name = Numbered(kWords[k % kWords.size()], k + 1, 4);
    channel.icon = "/img/ico/" + std::to_string(channel.id) + ".png";
    channel.isVideo = k % 10 != 9;
    lineup.groups.back().channels.push_back(std::move(channel));
  }
  return lineup;
}

}  // namespace emulator
