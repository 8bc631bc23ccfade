// SPDX-License-Identifier: GPL-2.0-or-later
// One channel's guide over many days of the longest titles a day's answer can carry, one
// window call in a child process of its own: what the call's memory comes to, whatever the
// number of days.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "arguments.h"
#include "emulator/service_emulator.h"
#include "memory_watch.h"

namespace bench {

struct LongGuideResult {
  int days = 0;
  std::size_t epgRequests = 0;
  std::size_t allAnswers = 0;
  std::size_t entries = 0;  // handed to the host
  double seconds = 0;
  MemoryGrowth growth;  // from the start of the call to its end
};

// A window of each of `days` from the midnight of `now`, the emulator serving long-title days.
std::vector<LongGuideResult> MeasureLongGuide(emulator::ServiceEmulator& service,
                                              const std::vector<int>& days, std::int64_t now);

// The child's side: "--child long-guide --proxy URL --start T --days D".
int LongGuideChild(const Arguments& arguments);

}  // namespace bench
