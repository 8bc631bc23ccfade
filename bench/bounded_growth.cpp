// SPDX-License-Identifier: GPL-2.0-or-later
#include "bounded_growth.h"

#include "targets.h"
#include "units.h"

namespace bench {

// The order must match the cells BoundedGrowthCells returns, since a cell meets its heading only
// by position.
std::vector<textkit::Column> BoundedGrowthColumns() {
  return {{"peak RSS", textkit::Align::kRight},  {"peak/bound", textkit::Align::kRight}, {"target"},
          {"kept RSS", textkit::Align::kRight},  {"kept/bound", textkit::Align::kRight}, {"target"},
          {"heap peak", textkit::Align::kRight}, {"heap kept", textkit::Align::kRight}};
}

std::vector<std::string> BoundedGrowthCells(const MemoryGrowth& growth, Verdicts& verdicts,
                                            const std::string& kind, const std::string& run) {
  const auto peak = static_cast<double>(growth.peakResident);
  const auto kept = static_cast<double>(growth.keptResident);
  // The comparison is strict, as the "<1.00" in the cell says, so growth equal to the bound is a
  // miss. It uses the byte counts, not the ratio formatted for the table.
  const std::string peakVerdict =
      verdicts.Judge(peak < kHostilePeakResident, kind + " peak memory, " + run);
  const std::string keptVerdict =
      verdicts.Judge(kept < kHostileKeptResident, kind + " kept memory, " + run);
  // The two heap figures come last and carry no target, so they inform the reader but cannot cause
  // a miss.
  return {Bytes(peak),
          Fixed(peak / kHostilePeakResident, 2),
          "<1.00 " + peakVerdict,
          Bytes(kept),
          Fixed(kept / kHostileKeptResident, 2),
          "<1.00 " + keptVerdict,
          Bytes(static_cast<double>(growth.peakHeap)),
          Bytes(static_cast<double>(growth.keptHeap))};
}

}  // namespace bench
