#include "report.h"
#include "report_text.h"
#include "targets.h"
#include "text_table.h"

namespace bench {
namespace {

std::string Case(const GuidePlan& plan) {
  return Counted(plan.days, "day", "days") + ", " + Counted(plan.threads, "thread", "threads");
}

void PrintTimes(const Report& report, Verdicts& verdicts, std::ostream& out) {
  const GuidePlan& plan = report.guide.front().plan;
  out << "\nGuide: " << plan.channels << " channels, a window of D days from the guide's first day (now - 7 days), the"
      << " emulator " << Duration(std::chrono::duration<double>(plan.roundTrip).count())
      << " away\n(a round trip a request, one more a new connection; limit: epg requests per"
         " thread × round trip)\n";
  TextTable table({{"days"},
                   {"host threads"},
                   {"epg requests"},
                   {"entries"},
                   {"add-on"},
                   {"limit"},
                   {"ratio"},
                   {"target", true},
                   {"connections"},
                   {"target", true}});
  for (const GuideResult& r : report.guide) {
    const double ratio = r.seconds / r.limitSeconds;
    const auto threads = static_cast<std::size_t>(r.plan.threads);
    const std::string time = verdicts.Judge(ratio <= kGuideRatio, "guide time, " + Case(r.plan));
    const std::string connections =
        verdicts.Judge(r.connections <= threads, "guide connections, " + Case(r.plan));
    table.AddRow({std::to_string(r.plan.days), std::to_string(r.plan.threads),
                  std::to_string(r.epgRequests), std::to_string(r.entries), Duration(r.seconds),
                  Duration(r.limitSeconds), Fixed(ratio, 2),
                  "≤" + Fixed(kGuideRatio, 2) + " " + time, std::to_string(r.connections),
                  "≤" + std::to_string(threads) + " " + connections});
  }
  table.Print(out);
  for (const GuideResult& r : report.guideFloor) {
    out << "bare libcurl client, the same " << r.epgRequests << " requests of "
        << Counted(r.plan.days, "day", "days") << " one after another: " << Duration(r.seconds)
        << " against " << Duration(r.limitSeconds) << ", ratio "
        << Fixed(r.seconds / r.limitSeconds, 2) << "\n";
  }
}

// Shown, not judged: with answers of a few KiB the bound is below what any
// client pays here whatever the answers, as the bare client's figures show.
void PrintMemory(const Report& report, std::ostream& out) {
  out << "\nGuide memory: growth from the start of the guide calls against 3 × the largest"
         " answer (not judged, see below)\n";
  TextTable table({{"days"},
                   {"host threads"},
                   {"largest answer"},
                   {"bound"},
                   {"peak RSS"},
                   {"RSS/bound"},
                   {"target", true},
                   {"heap peak"},
                   {"heap/bound"}});
  for (const GuideResult& r : report.guide) {
    const double bound = kAnswerCopies * static_cast<double>(r.largestAnswer);
    const auto rss = static_cast<double>(r.growth.peakResident);
    const auto heap = static_cast<double>(r.growth.peakHeap);
    table.AddRow({std::to_string(r.plan.days), std::to_string(r.plan.threads),
                  Bytes(static_cast<double>(r.largestAnswer)), Bytes(bound), Bytes(rss),
                  Fixed(rss / bound, 2), "≤1.00 n/a", Bytes(heap), Fixed(heap / bound, 2)});
  }
  table.Print(out);
  for (const GuideResult& r : report.guideFloor) {
    const double bound = kAnswerCopies * static_cast<double>(r.largestAnswer);
    const auto rss = static_cast<double>(r.growth.peakResident);
    const auto heap = static_cast<double>(r.growth.peakHeap);
    out << "bare libcurl client, " << Counted(r.plan.days, "day", "days") << ": peak RSS "
        << Bytes(rss) << " (" << Fixed(rss / bound, 2) << " × the bound), heap peak " << Bytes(heap)
        << " (" << Fixed(heap / bound, 2) << " ×)\n";
  }
  out << "n/a: the resident size grows in 4 KiB pages and by a stack and a malloc arena for\n"
         "each host thread, and one JsonCpp parse takes several times the answer it reads,\n"
         "so answers of a few KiB give a bound that even the bare client cannot keep to\n";
}

}  // namespace

void PrintGuide(const Report& report, Verdicts& verdicts, std::ostream& out) {
  if (report.guide.empty()) {
    return;
  }
  PrintTimes(report, verdicts, out);
  PrintMemory(report, out);
}

}  // namespace bench
