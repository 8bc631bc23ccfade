#include "report.h"
#include "targets.h"
#include "text_table.h"

namespace bench {

void PrintHostile(const Report& report, Verdicts& verdicts, std::ostream& out) {
  if (report.hostile.empty()) {
    return;
  }
  out << "\nHostile channel lists: growth from the start of the first GetChannelsAmount (fetch,"
         " parse, cache; no record\nhanded to the host), one child process each, against "
      << Bytes(kHostilePeakResident) << " at the peak and " << Bytes(kHostileKeptResident)
      << " kept after the call\n";
  TextTable table({{"answer", true},
                   {"size"},
                   {"channels"},
                   {"peak RSS"},
                   {"peak/bound"},
                   {"target", true},
                   {"kept RSS"},
                   {"kept/bound"},
                   {"target", true},
                   {"heap peak"},
                   {"heap kept"},
                   {"time"}});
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
