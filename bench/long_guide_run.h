// SPDX-License-Identifier: GPL-2.0-or-later
// One channel's guide over many days of the longest titles a day's answer can carry, one
// window call in a child process of its own: what the call's memory comes to, whatever the
// number of days; and as many windows at once from several host threads, each of a channel of
// its own: what the process's memory comes to with all of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "arguments.h"
#include "emulator/service_emulator.h"
#include "memory_watch.h"

namespace bench {

struct LongGuideResult {
  int days = 0;
  int threads = 1;
  std::int64_t processPeak = 0;  // VmHWM of the child, everything it ever held
  std::size_t epgRequests = 0;
  std::size_t allAnswers = 0;
  std::size_t entries = 0;  // handed to the host
  double seconds = 0;
  MemoryGrowth growth;  // from the start of the call to its end
};

// For each (days, threads): that many windows of so many days at once from the midnight of
// `now`, the emulator serving long-title days.
std::vector<LongGuideResult> MeasureLongGuide(emulator::ServiceEmulator& service,
                                              const std::vector<std::pair<int, int>>& runs,
                                              std::int64_t now);

// The child's side: "--child long-guide --proxy URL --start T --days D --threads N".
int LongGuideChild(const Arguments& arguments);

}  // namespace bench
