// SPDX-License-Identifier: GPL-2.0-or-later
// The programme guide of many channels over a window of days, fetched from an
// emulator a round trip away, in a child process: through the add-on by one or
// more host threads, or by the bare client one request after another.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "arguments.h"
#include "emulator/service_emulator.h"
#include "memory_watch.h"

namespace bench {

struct GuidePlan {
  int days = 1;
  int threads = 1;
  int channels = 200;
  std::chrono::microseconds roundTrip{5000};
  std::int64_t now = 0;  // the emulator's; the window starts on the first day of its guide
  bool bare = false;     // the bare client on one thread, a request for each day
};

struct GuideResult {
  GuidePlan plan;
  double seconds = 0;
  double limitSeconds = 0;  // epg requests per thread, one round trip each
  std::size_t epgRequests = 0;
  std::size_t connections = 0;  // every client connection, the login's included
  std::size_t largestAnswer = 0;
  std::size_t largestWindow = 0;  // the answers of the largest single channel's window
  std::size_t allAnswers = 0;     // every epg answer of the run
  std::size_t entries = 0;        // published; the bare client counts answer bytes
  MemoryGrowth growth;
};

GuideResult MeasureGuide(emulator::ServiceEmulator& service, const GuidePlan& plan);

// The child's side: "--child guide --proxy URL --start T --days D --threads N
// --channels a,b,... [--bare]".
int GuideChild(const Arguments& arguments);

}  // namespace bench
