// SPDX-License-Identifier: GPL-2.0-or-later
// Brackets a measured region: how far the resident set and the heap rose above
// where they stood at its start, and what each kept afterwards.
#pragma once

#include <cstdint>

#include "heap_counter.h"

namespace bench {

struct MemoryGrowth {
  std::int64_t peakResident = 0;  // VmHWM during the region minus VmRSS at its start
  std::int64_t keptResident = 0;  // VmRSS at its end minus VmRSS at its start
  std::int64_t peakHeap = 0;      // heap peak during the region minus live bytes at its start
  std::int64_t keptHeap = 0;      // live bytes at its end minus live bytes at its start
  std::uint64_t allocations = 0;
};

class MemoryWatch {
 public:
  // Freed memory goes back to the system first, so that the region cannot ride
  // on pages an earlier one left behind.
  MemoryWatch();
  MemoryGrowth Stop() const;

 private:
  std::int64_t startResident_ = 0;
  heap::Snapshot startHeap_;
};

}  // namespace bench
