// SPDX-License-Identifier: GPL-2.0-or-later
#include "report.h"
#include "targets.h"
#include "textkit/text_table.h"
#include "units.h"

namespace bench {

void PrintHostile(const Report& report, Verdicts& verdicts, std::ostream& out) {
  if (report.hostile.empty()) {
    return;
  }
  out << "\nHostile channel lists: growth from the start of the first GetChannelsAmount (fetch,"
         " parse, cache; no record\nhanded to the host), one child process each, against "
      << Bytes(kHostilePeakResident) << " at the peak and " << Bytes(kHostileKeptResident)
      << " kept after the call\n";
  textkit::TextTable table({{"answer"},
                            {"size", textkit::Align::kRight},
                            {"channels", textkit::Align::kRight},
                            {"peak RSS", textkit::Align::kRight},
                            {"peak/bound", textkit::Align::kRight},
                            {"target"},
                            {"kept RSS", textkit::Align::kRight},
                            {"kept/bound", textkit::Align::kRight},
                            {"target"},
                            {"heap peak", textkit::Align::kRight},
                            {"heap kept", textkit::Align::kRight},
                            {"time", textkit::Align::kRight}});
  for (const HostileResult& r : report.hostile) {
    const auto peak = static_cast<double>(r.growth.peakResident);
    const auto kept = static_cast<double>(r.growth.keptResident);
    const std::string peakVerdict =
        verdicts.Judge(peak < kHostilePeakResident, "hostile peak memory, " + r.name);
    const std::string keptVerdict =
        verdicts.Judge(kept < kHostileKeptResident, "hostile kept memory, " + r.name);
    table.AddRow({r.name, Bytes(static_cast<double>(r.answerBytes)), std::to_string(r.channels),
                  Bytes(peak), Fixed(peak / kHostilePeakResident, 2), "<1.00 " + peakVerdict,
                  Bytes(kept), Fixed(kept / kHostileKeptResident, 2), "<1.00 " + keptVerdict,
                  Bytes(static_cast<double>(r.growth.peakHeap)),
                  Bytes(static_cast<double>(r.growth.keptHeap)), Duration(r.seconds)});
  }
  table.Print(out);
}

}  // namespace bench
