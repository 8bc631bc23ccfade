// SPDX-License-Identifier: GPL-2.0-or-later
#include "memory_watch.h"

#include <malloc.h>

#include "process_memory.h"

namespace bench {

// Takes a baseline on construction and reports growth against it in Stop. Memory is trimmed before
// the peak is reset, or pages already freed would raise the baseline.
MemoryWatch::MemoryWatch() {
  malloc_trim(0);
  memory::ResetPeakResident();
  startResident_ = memory::ResidentBytes();
  heap::ResetPeak();
  startHeap_ = heap::Now();
}

MemoryGrowth MemoryWatch::Stop() const {
  const heap::Snapshot end = heap::Now();  // before anything below can allocate
  MemoryGrowth growth;
  growth.peakResident = memory::PeakResidentBytes() - startResident_;
  growth.keptResident = memory::ResidentBytes() - startResident_;
  // With 10 MB live at the start, a peak of 14 and 11 at the end, the peak grew by 4 and 1 was
  // kept.
  growth.peakHeap = end.peakBytes - startHeap_.liveBytes;
  growth.keptHeap = end.liveBytes - startHeap_.liveBytes;
  growth.allocations = end.allocations - startHeap_.allocations;
  return growth;
}

}  // namespace bench
