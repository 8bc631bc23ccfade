// SPDX-License-Identifier: GPL-2.0-or-later
#include "report.h"

namespace bench {

// Prints the machine's header and then the sections in a fixed order, all to one stream and with
// one shared Verdicts. A section may print nothing, as PrintLongGuide does without results.
void PrintReport(const Report& report, Verdicts& verdicts, std::ostream& out) {
  const Machine& m = report.machine;
  out << "pvr.dunelo through the stand-in host, against the emulator on 127.0.0.1\n"
      << "command  " << report.command << "\n"
      << "cpu      " << m.cpu << ", " << m.cores << " cores\n"
      << "kernel   " << m.kernel << "\n"
      << "libcurl  " << m.curl << "\n"
      << "jsoncpp  " << m.jsoncpp << "\n";
  PrintCatalogue(report, verdicts, out);
  PrintHostile(report, verdicts, out);
  PrintCached(report, verdicts, out);
  PrintGuide(report, verdicts, out);
  PrintLongGuide(report, verdicts, out);
}

}  // namespace bench
