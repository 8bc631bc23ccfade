// SPDX-License-Identifier: GPL-2.0-or-later
#include "report.h"
#include "report_text.h"
#include "targets.h"
#include "textkit/text_table.h"
#include "units.h"

namespace bench {

// Prints one row for each call of each lineup. Both targets of a row are judged while it is built,
// so the verdicts are recorded in the order of the table.
void PrintCached(const Report& report, Verdicts& verdicts, std::ostream& out) {
  out << "\nCached calls: after the first GetChannels, answered from memory (median of the"
         " rounds; allocations over all of them)\n";
  textkit::TextTable table({{"channels", textkit::Align::kRight},
                            {"groups", textkit::Align::kRight},
                            {"call"},
                            {"records", textkit::Align::kRight},
                            {"per record", textkit::Align::kRight},
                            {"allocs/record", textkit::Align::kRight},
                            {"target"},
                            {"requests", textkit::Align::kRight},
                            {"target"}});
  for (const CachedResult& r : report.cached) {
    for (const CachedCall& call : r.calls) {
      // The lineup is part of the name because the same call is measured under several lineups,
      // and a missed target must tell them apart.
      const std::string what = call.name + " " + LineupName(r.channels, r.groups);
      const std::string allocations = verdicts.Judge(
          call.allocationsPerRecord < kAllocationsPerRecord, "allocations of " + what);
      // The count covers all rounds of the call, so a single request in one of them is already a
      // miss.
      const std::string requests = verdicts.Judge(call.requests == 0, "requests of " + what);
      // Duration takes seconds, hence the factor: 250 ns becomes 2.5e-7. Allocations get four
      // decimals so that small shares stay visible, such as 3 over 10000 records, shown as 0.0003.
      table.AddRow({std::to_string(r.channels), std::to_string(r.groups), call.name,
                    std::to_string(call.records), Duration(call.nsPerRecord * 1e-9),
                    Fixed(call.allocationsPerRecord, 4),
                    "<" + Fixed(kAllocationsPerRecord, 2) + " " + allocations,
                    std::to_string(call.requests), "0 " + requests});
    }
  }
  table.Print(out);
}

}  // namespace bench
