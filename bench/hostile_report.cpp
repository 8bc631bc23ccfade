// SPDX-License-Identifier: GPL-2.0-or-later
#include "bounded_growth.h"
#include "report.h"
#include "targets.h"
#include "textkit/text_table.h"
#include "units.h"

namespace bench {

// Prints one table row for each hostile channel list, with its size, the channel count the add-on
// returned, its memory growth and the time taken, or nothing at all without results. The growth
// columns and their cells come from two helpers, BoundedGrowthColumns and BoundedGrowthCells,
// which must agree in number and order.
void PrintHostile(const Report& report, Verdicts& verdicts, std::ostream& out) {
  if (report.hostile.empty()) {
    return;
  }
  out << "\nHostile channel lists: growth from the start of the first GetChannelsAmount (fetch,"
         " parse, cache; no record\nhanded to the host), one child process each, against "
      << Bytes(kHostilePeakResident) << " at the peak and " << Bytes(kHostileKeptResident)
      << " kept after the call\n";
  std::vector<textkit::Column> columns = {
      {"answer"}, {"size", textkit::Align::kRight}, {"channels", textkit::Align::kRight}};
  for (textkit::Column& column : BoundedGrowthColumns()) columns.push_back(std::move(column));
  columns.push_back({"time", textkit::Align::kRight});
  textkit::TextTable table(std::move(columns));
  for (const HostileResult& r : report.hostile) {
    std::vector<std::string> cells = {r.name, Bytes(static_cast<double>(r.answerBytes)),
                                      std::to_string(r.channels)};
    for (std::string& cell : BoundedGrowthCells(r.growth, verdicts, "hostile", r.name))
      cells.push_back(std::move(cell));
    // Added after the growth cells because the time column was added last; position alone ties a
    // cell to its heading.
    cells.push_back(Duration(r.seconds));
    table.AddRow(std::move(cells));
  }
  table.Print(out);
}

}  // namespace bench
