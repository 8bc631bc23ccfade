// SPDX-License-Identifier: GPL-2.0-or-later
#include <algorithm>

#include "report.h"
#include "report_text.h"
#include "targets.h"
#include "textkit/text_table.h"
#include "units.h"

namespace bench {
namespace {

// Rows are judged while they are built, so a ratio over its target is already in `verdicts` when
// the table is printed, and a caller can list the misses only after this has run.
void PrintTimes(const Report& report, Verdicts& verdicts, std::ostream& out) {
  out << "\nCatalogue: first GetChannels (fetch, parse, publish) against a bare libcurl GET"
         " + one JsonCpp parse\n(medians of alternating runs in one child process, no round"
         " trip; * marks the headline)\n";
  textkit::TextTable table({{"channels", textkit::Align::kRight},
                            {"groups", textkit::Align::kRight},
                            {"answer", textkit::Align::kRight},
                            {"add-on", textkit::Align::kRight},
                            {"limit", textkit::Align::kRight},
                            {"ratio", textkit::Align::kRight},
                            {"target"},
                            {"per channel", textkit::Align::kRight}});
  for (const CatalogueResult& r : report.catalogue) {
    // Above 1 the add-on is slower than the bare fetch: 30 ms against 20 ms gives 1.50. A limit of
    // zero would give infinity or NaN, and neither passes the `<=` below.
    const double ratio = r.addonSeconds / r.limitSeconds;
    // The comparison is strict, so a line-up of exactly kSmallCatalogueChannels is already held to
    // kCatalogueRatio.
    const double target =
        r.channels < kSmallCatalogueChannels ? kSmallCatalogueRatio : kCatalogueRatio;
    const std::string verdict =
        verdicts.Judge(ratio <= target, "catalogue time " + LineupName(r.channels, r.groups));
    // The blank stands in for the star, so that the digits still line up in a right-aligned
    // column: "5000*" above "50000 ".
    table.AddRow({std::to_string(r.channels) + (r.channels == report.headlineChannels ? "*" : " "),
                  std::to_string(r.groups), Bytes(static_cast<double>(r.answerBytes)),
                  Duration(r.addonSeconds), Duration(r.limitSeconds), Fixed(ratio, 2),
                  "≤" + Fixed(target, 2) + " " + verdict, Duration(r.addonSeconds / r.channels)});
  }
  table.Print(out);
}

// Only the add-on's peak resident growth is judged here. The heap columns and the bare client's
// two are printed for comparison and cannot cause a miss.
void PrintMemory(const Report& report, Verdicts& verdicts, std::ostream& out) {
  out << "\nCatalogue memory, first run: growth from the start of GetChannels against"
         " 3 × answer + cache + 16 KiB (libcurl's receive buffer)\n";
  textkit::TextTable table({{"channels", textkit::Align::kRight},
                            {"answer", textkit::Align::kRight},
                            {"cache", textkit::Align::kRight},
                            {"bound", textkit::Align::kRight},
                            {"peak RSS", textkit::Align::kRight},
                            {"RSS/bound", textkit::Align::kRight},
                            {"target"},
                            {"heap peak", textkit::Align::kRight},
                            {"heap/bound", textkit::Align::kRight},
                            {"limit peak RSS", textkit::Align::kRight},
                            {"limit heap peak", textkit::Align::kRight}});
  for (const CatalogueResult& r : report.catalogue) {
    const auto answer = static_cast<double>(r.answerBytes);
    // Kept heap is signed and falls below zero when the run frees more than it allocates; the
    // clamp keeps such a run from tightening its own bound.
    const auto cache = static_cast<double>(std::max<std::int64_t>(r.addon.keptHeap, 0));
    // With the heading's figures, an answer of 1024 KiB and a cache of 200 KiB give 3072 + 200 +
    // 16 = 3288 KiB.
    const double bound = kAnswerCopies * answer + cache + kReceiveBuffer;
    const auto rss = static_cast<double>(r.addon.peakResident);
    const auto heap = static_cast<double>(r.addon.peakHeap);
    const std::string verdict =
        verdicts.Judge(rss <= bound, "catalogue memory " + LineupName(r.channels, r.groups));
    table.AddRow({std::to_string(r.channels), Bytes(answer), Bytes(cache), Bytes(bound), Bytes(rss),
                  Fixed(rss / bound, 2), "≤1.00 " + verdict, Bytes(heap), Fixed(heap / bound, 2),
                  Bytes(static_cast<double>(r.limit.peakResident)),
                  Bytes(static_cast<double>(r.limit.peakHeap))});
  }
  table.Print(out);
}

}  // namespace

// Both tables judge into the same verdicts under different names, so one line-up can miss twice,
// once for time and once for memory.
void PrintCatalogue(const Report& report, Verdicts& verdicts, std::ostream& out) {
  PrintTimes(report, verdicts, out);
  PrintMemory(report, verdicts, out);
}

}  // namespace bench
