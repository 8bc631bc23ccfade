// SPDX-License-Identifier: GPL-2.0-or-later
// What the counting allocator (counting_malloc.cpp) has seen, over every thread
// and every library of the process, the dlopen'd add-on included.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bench::heap {

struct Snapshot {
  std::uint64_t allocations = 0;  // calls that handed out memory
  std::int64_t liveBytes = 0;     // usable bytes handed out and not yet freed
  std::int64_t peakBytes = 0;     // highest liveBytes since the last ResetPeak
};

Snapshot Now();
// The peak starts again from what is live now.
void ResetPeak();

}  // namespace bench::heap
