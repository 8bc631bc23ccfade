// SPDX-License-Identifier: GPL-2.0-or-later
#include "growth_line.h"

namespace bench {

// Writes a MemoryGrowth into a result line as five figures under one prefix, and reads them back
// on the other side. The key suffixes are spelled out in both functions and have to stay the same
// in each.
void PutGrowth(ResultLine& line, const std::string& prefix, const MemoryGrowth& growth) {
  line.Set(prefix + "_peak_rss", static_cast<double>(growth.peakResident));
  line.Set(prefix + "_kept_rss", static_cast<double>(growth.keptResident));
  line.Set(prefix + "_peak_heap", static_cast<double>(growth.peakHeap));
  line.Set(prefix + "_kept_heap", static_cast<double>(growth.keptHeap));
  line.Set(prefix + "_allocations", static_cast<double>(growth.allocations));
}

MemoryGrowth GetGrowth(const ResultLine& line, const std::string& prefix) {
  MemoryGrowth growth;
  // The line carries doubles, so a count comes back exact up to 2^53.
  growth.peakResident = static_cast<std::int64_t>(line.Get(prefix + "_peak_rss"));
  growth.keptResident = static_cast<std::int64_t>(line.Get(prefix + "_kept_rss"));
  growth.peakHeap = static_cast<std::int64_t>(line.Get(prefix + "_peak_heap"));
  growth.keptHeap = static_cast<std::int64_t>(line.Get(prefix + "_kept_heap"));
  growth.allocations = static_cast<std::uint64_t>(line.Get(prefix + "_allocations"));
  return growth;
}

}  // namespace bench
