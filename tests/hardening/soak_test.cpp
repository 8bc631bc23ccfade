// SPDX-License-Identifier: GPL-2.0-or-later
// Many starts and stops in one process, as a host that enables and disables the add-on
// again and again: nothing a session opens may outlive it.
#include <dirent.h>

#include <chrono>
#include <memory>
#include <thread>

#include "hardening_support.h"
#include "support/addon_fixture.h"

namespace {
using testsupport::AddonTest;

constexpr int kCycles = 200;
// Lazily started library parts and the emulator's workers settle during the first cycles.
constexpr int kWarmUpCycles = 10;
constexpr int kFdSlack = 4;
constexpr int kThreadSlack = 2;
// The emulator closes its end of a connection a moment after the add-on closes its own.
constexpr auto kSettleLimit = std::chrono::seconds(3);

int EntriesIn(const char* path) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(path), closedir);
  if (!dir) return -1;
  int entries = 0;
  while (const dirent* entry = readdir(dir.get()))
    if (entry->d_name[0] != '.') ++entries;
  return entries;
}

struct Usage {
  int fds;
  int threads;
};

Usage Now() {
  return {EntriesIn("/proc/self/fd") - 1 /* the directory being read */,
          EntriesIn("/proc/self/task")};
}

// The usage once it has come down to `ceiling`, or as it is when it does not within the limit.
Usage SettledTo(Usage ceiling) {
  const auto deadline = std::chrono::steady_clock::now() + kSettleLimit;
  Usage usage = Now();
  while ((usage.fds > ceiling.fds || usage.threads > ceiling.threads) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    usage = Now();
  }
  return usage;
}

class SoakTest : public AddonTest {};

TEST_F(SoakTest, TwoHundredSessionsLeaveNoDescriptorsOrThreadsBehind) {
  const int channels =
      static_cast<int>(hardening::ExpectedChannels(service->GetLineup(), false).size() +
                       hardening::ExpectedChannels(service->GetLineup(), true).size());
  Usage baseline{};
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    ASSERT_EQ(ADDON_STATUS_OK, Start()) << "cycle " << cycle;
    if (cycle % 4 == 0) {
      EXPECT_EQ(channels, Table().GetChannelsAmount()) << "cycle " << cycle;
    } else if (cycle % 4 == 1) {
      EXPECT_TRUE(hardening::IsStreamUrlOf(StreamUrl(101), 101)) << "cycle " << cycle;
    }
    Stop();
    if (cycle + 1 == kWarmUpCycles) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      baseline = Now();
    }
  }
  const Usage ceiling{baseline.fds + kFdSlack, baseline.threads + kThreadSlack};
  const Usage after = SettledTo(ceiling);
  EXPECT_LE(after.fds, ceiling.fds) << "descriptors after warm-up: " << baseline.fds;
  EXPECT_LE(after.threads, ceiling.threads) << "threads after warm-up: " << baseline.threads;
  // Every session was opened and closed on the service too.
  EXPECT_EQ(static_cast<std::size_t>(kCycles), service->CountRequests("login"));
  EXPECT_EQ(static_cast<std::size_t>(kCycles), service->CountRequests("logout"));
  EXPECT_EQ(0u, service->LiveSessions());
  RecordProperty("fds", std::to_string(baseline.fds) + " -> " + std::to_string(after.fds));
  RecordProperty("threads",
                 std::to_string(baseline.threads) + " -> " + std::to_string(after.threads));
}
}  // namespace
