// SPDX-License-Identifier: GPL-2.0-or-later
#include "bounded_growth.h"
#include "report.h"
#include "targets.h"
#include "textkit/text_table.h"
#include "units.h"

namespace bench {

// Prints one table for the long-title guide runs, a row per result, and judges each run while its
// row is built. A title paragraph first states the limits in force. The headings are five figures
// of the run, then the shared bounded-growth ones, then process peak and time. Each row fills its
// cells in that same order, so a column added in one place needs its cell in the other.
void PrintLongGuide(const Report& report, Verdicts& verdicts, std::ostream& out) {
  // With no runs there is no heading, no table and nothing judged.
  if (report.longGuide.empty()) {
    return;
  }
  out << "\nGuide of long-title days (24 programmes a day, titles of 174,000 bytes: each answer"
         " just under 4 MiB): growth\nfrom the start of one GetEPGForChannel over D days, whose"
         " titles the host copies and lets go after the call,\none child process each, against "
      << Bytes(kHostilePeakResident) << " at the peak and " << Bytes(kHostileKeptResident)
      << " kept after the call; T host threads ask a window each at once, of channels of their"
         " own,\nand the process's own peak (everything it ever held) stays within "
      << Bytes(kHostilePeakResident) << " too\n";
  std::vector<textkit::Column> columns = {{"days", textkit::Align::kRight},
                                          {"T", textkit::Align::kRight},
                                          {"epg requests", textkit::Align::kRight},
                                          {"answers", textkit::Align::kRight},
                                          {"entries", textkit::Align::kRight}};
  // BoundedGrowthCells() below must give as many cells as there are headings here, in the same
  // order.
  for (textkit::Column& column : BoundedGrowthColumns()) columns.push_back(std::move(column));
  columns.push_back({"process peak", textkit::Align::kRight});
  columns.push_back({"time", textkit::Align::kRight});
  textkit::TextTable table(std::move(columns));
  for (const LongGuideResult& r : report.longGuide) {
    // Names the run in any miss, as in "14 days, 2 thread(s)".
    const std::string run =
        std::to_string(r.days) + " days, " + std::to_string(r.threads) + " thread(s)";
    std::vector<std::string> cells = {
        std::to_string(r.days), std::to_string(r.threads), std::to_string(r.epgRequests),
        Bytes(static_cast<double>(r.allAnswers)), std::to_string(r.entries)};
    for (std::string& cell : BoundedGrowthCells(r.growth, verdicts, "long-title guide", run))
      cells.push_back(std::move(cell));
    // The returned word is not printed: a miss shows only in what the verdicts remember. The
    // comparison is strict, so a peak of exactly 256 MiB is a miss.
    verdicts.Judge(static_cast<double>(r.processPeak) < kHostilePeakResident,
                   "long-title guide process peak, " + run);
    cells.push_back(Bytes(static_cast<double>(r.processPeak)));
    cells.push_back(Duration(r.seconds));
    table.AddRow(std::move(cells));
  }
  table.Print(out);
}

}  // namespace bench
