// SPDX-License-Identifier: GPL-2.0-or-later
// What the add-on should publish for an emulator line-up, and the watchdog the hardening
// tests join their threads with.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "emulator/lineup.h"
#include "host/pvr_api.h"
#include "hostkit/collector.h"

namespace hardening {

struct ChannelKey {
  unsigned int id;
  bool radio;
  std::string name;
  bool operator==(const ChannelKey& other) const {
    return std::tie(id, radio, name) == std::tie(other.id, other.radio, other.name);
  }
};

// The TV (or radio) channels in service order; a channel listed in two groups comes twice.
inline std::vector<ChannelKey> ExpectedChannels(const emulator::Lineup& lineup, bool radio) {
  std::vector<ChannelKey> channels;
  for (const emulator::Group& group : lineup.groups)
    for (const emulator::Channel& channel : group.channels)
      if (channel.isVideo != radio)
        channels.push_back({static_cast<unsigned int>(channel.id), radio, channel.name});
  return channels;
}

inline std::vector<ChannelKey> Published(const std::vector<PVR_CHANNEL>& channels) {
  std::vector<ChannelKey> keys;
  keys.reserve(channels.size());
  for (const PVR_CHANNEL& c : channels) keys.push_back({c.iUniqueId, c.bIsRadio, c.strChannelName});
  return keys;
}

// The names of the groups that hold a channel, in byte order, each once.
inline std::vector<std::string> ExpectedGroupNames(const emulator::Lineup& lineup) {
  std::set<std::string> names;
  for (const emulator::Group& group : lineup.groups)
    if (!group.channels.empty()) names.insert(group.name);
  return {names.begin(), names.end()};
}

inline std::vector<std::string> Published(const std::vector<PVR_CHANNEL_GROUP>& groups) {
  std::vector<std::string> names;
  for (const PVR_CHANNEL_GROUP& g : groups) names.emplace_back(g.strGroupName);
  return names;
}

// The channel ids of every group of that name, TV and radio, in service order.
inline std::vector<unsigned int> ExpectedMembers(const emulator::Lineup& lineup,
                                                 const std::string& name) {
  std::vector<unsigned int> ids;
  for (const emulator::Group& group : lineup.groups)
    if (group.name == name)
      for (const emulator::Channel& channel : group.channels)
        ids.push_back(static_cast<unsigned int>(channel.id));
  return ids;
}

inline std::vector<unsigned int> Published(const std::vector<PVR_CHANNEL_GROUP_MEMBER>& members) {
  std::vector<unsigned int> ids;
  for (const PVR_CHANNEL_GROUP_MEMBER& m : members) ids.push_back(m.iChannelUniqueId);
  return ids;
}

using GuideKey =
    std::tuple<std::string, time_t, time_t, unsigned int>;  // title, start, end, channel

inline std::vector<GuideKey> Published(const std::vector<hostkit::EpgRecord>& entries) {
  std::vector<GuideKey> keys;
  for (const hostkit::EpgRecord& e : entries)
    keys.emplace_back(e.title, e.tag.startTime, e.tag.endTime, e.tag.iChannelNumber);
  return keys;
}

// The playable address the emulator gives for a channel: its id in the path, a 24-digit token.
inline bool IsStreamUrlOf(const std::string& url, int channelId) {
  const std::string prefix =
      "http://stream.dunelo.tv/live/" + std::to_string(channelId) + ".ts?token=";
  if (url.size() != prefix.size() + 24 || url.compare(0, prefix.size(), prefix) != 0) return false;
  return url.find_first_not_of("0123456789abcdef", prefix.size()) == std::string::npos;
}

// Joins `threads`; when they have not all ended within `bound`, something hangs for good,
// so the process ends here with a message instead of waiting for the test timeout.
inline void JoinWithin(std::vector<std::thread>& threads, std::chrono::seconds bound,
                       const char* what) {
  std::promise<void> joined;
  std::future<void> done = joined.get_future();
  std::thread joiner([&] {
    for (std::thread& t : threads) t.join();
    joined.set_value();
  });
  if (done.wait_for(bound) != std::future_status::ready) {
    std::fprintf(stderr,
                 "%s still running %lld s after they should have ended: hung or deadlocked\n", what,
                 static_cast<long long>(bound.count()));
    std::fflush(stderr);
    std::abort();
  }
  joiner.join();
  threads.clear();
}

}  // namespace hardening
