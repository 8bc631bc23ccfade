// SPDX-License-Identifier: GPL-2.0-or-later
#include "report.h"
#include "report_text.h"
#include "targets.h"
#include "textkit/text_table.h"
#include "units.h"

namespace bench {
namespace {

// Turns a report's guide results into two printed tables, one for time and connections and one for
// memory, and passes each case through the shared Verdicts. Times are held against a limit derived
// from the bare client's runs in guideFloor, memory against a bound derived from the answer sizes
// of the same run. Under each table the bare client's own runs are listed for comparison, without
// a verdict. PrintGuide is the way in and checks that there is something to print.
std::string Case(const GuidePlan& plan) {
  return Counted(plan.days, "day", "days") + ", " + Counted(plan.threads, "thread", "threads");
}

// Which of the bare client's runs `index` is, when there is more than one.
std::string FloorRun(const Report& report, std::size_t index) {
  // The label rests on the order of guideFloor: index 0 has to be the run made before the
  // add-on's. A single run needs no label.
  if (report.guideFloor.size() < 2) return "";
  return index == 0 ? " (before the add-on's runs)" : " (after them)";
}

// The bare client's time a request, over its runs.
double BareSecondsPerRequest(const Report& report) {
  // Total time over total requests, not a mean of the runs' means: 2 s and 4 s for 200 requests
  // each give 6 s / 400 = 15 ms.
  double seconds = 0;
  std::size_t requests = 0;
  for (const GuideResult& r : report.guideFloor) {
    seconds += r.seconds;
    requests += r.epgRequests;
  }
  // Without a request there is nothing to divide by, and the result is 0.
  return requests > 0 ? seconds / static_cast<double>(requests) : 0;
}

void PrintTimes(const Report& report, Verdicts& verdicts, std::ostream& out) {
  // Needs at least one guide result, which PrintGuide makes sure of. The heading takes the channel
  // count and round trip from the first plan, so it holds for the table only while the runs share
  // both.
  const GuidePlan& plan = report.guide.front().plan;
  out << "\nGuide: " << plan.channels
      << " channels, a window of D days from the guide's first day (now - 7 days), the"
      << " emulator " << Duration(std::chrono::duration<double>(plan.roundTrip).count())
      << " away\n(a round trip a request, one more a new connection; limit: epg requests per"
         " thread × the bare client's time a request,\nmeasured before and after; the round"
         " trips alone shown beside)\n";
  const double barePerRequest = BareSecondsPerRequest(report);
  textkit::TextTable table({{"days", textkit::Align::kRight},
                            {"host threads", textkit::Align::kRight},
                            {"epg requests", textkit::Align::kRight},
                            {"entries", textkit::Align::kRight},
                            {"add-on", textkit::Align::kRight},
                            {"limit", textkit::Align::kRight},
                            {"ratio", textkit::Align::kRight},
                            {"target"},
                            {"round trips", textkit::Align::kRight},
                            {"ratio", textkit::Align::kRight},
                            {"connections", textkit::Align::kRight},
                            {"target"}});
  for (const GuideResult& r : report.guide) {
    const auto threads = static_cast<std::size_t>(r.plan.threads);
    // The host threads work side by side, so the limit counts one thread's even share of the
    // requests: 1400 requests on 4 threads at 6 ms each give 350 × 6 ms = 2.1 s.
    const double limit =
        static_cast<double>(r.epgRequests) / static_cast<double>(threads) * barePerRequest;
    const double ratio = r.seconds / limit;
    // Judge's answer is kept as text for the target cell, and the case name tells the runs apart
    // in the list of missed targets. A ratio exactly at kGuideRatio meets the target.
    const std::string time = verdicts.Judge(ratio <= kGuideRatio, "guide time, " + Case(r.plan));
    // The count includes the login's connection, so with one host thread the login and the guide
    // calls have to share a connection to pass.
    const std::string connections =
        verdicts.Judge(r.connections <= threads, "guide connections, " + Case(r.plan));
    // Cells must follow the order of the columns above. The first ratio is the judged one, against
    // the bare client's time; the second divides by the pure round trips and carries no target.
    table.AddRow({std::to_string(r.plan.days), std::to_string(r.plan.threads),
                  std::to_string(r.epgRequests), std::to_string(r.entries), Duration(r.seconds),
                  Duration(limit), Fixed(ratio, 2), "≤" + Fixed(kGuideRatio, 2) + " " + time,
                  Duration(r.limitSeconds), Fixed(r.seconds / r.limitSeconds, 2),
                  std::to_string(r.connections),
                  "≤" + std::to_string(threads) + " " + connections});
  }
  table.Print(out);
  for (std::size_t i = 0; i < report.guideFloor.size(); ++i) {
    const GuideResult& r = report.guideFloor[i];
    out << "bare libcurl client" << FloorRun(report, i) << ", the same " << r.epgRequests
        << " requests of " << Counted(r.plan.days, "day", "days")
        << " one after another: " << Duration(r.seconds) << " against " << Duration(r.limitSeconds)
        << " of round trips, ratio " << Fixed(r.seconds / r.limitSeconds, 2) << "\n";
  }
}

// A window call holds one answer's text and parse at a time and builds the window's records,
// which are made of all its answers: the bound is two largest answers plus the window's
// answers and libcurl's receive buffer, for each host thread calling at once. Judged on the heap,
// which is what the add-on allocates; the resident size also takes in each host thread's stack and
// malloc arena and moves in 4 KiB pages, which at these sizes outweighs the answers.
double WindowBound(const GuideResult& r) {
  // For a largest answer of 20 KiB, a window of 140 KiB and 4 host threads this is (40 + 140 + 16)
  // × 4 = 784 KiB. The 2.0 makes the whole sum a double, so no integer product can overflow.
  return (2.0 * static_cast<double>(r.largestAnswer) + static_cast<double>(r.largestWindow) +
          kReceiveBuffer) *
         r.plan.threads;
}

void PrintMemory(const Report& report, Verdicts& verdicts, std::ostream& out) {
  out << "\nGuide memory: growth from the start of the guide calls against, for each host thread,"
         " 2 × the largest answer + the answers of one window + 16 KiB (libcurl's receive "
         "buffer)\n";
  textkit::TextTable table({{"days", textkit::Align::kRight},
                            {"host threads", textkit::Align::kRight},
                            {"largest answer", textkit::Align::kRight},
                            {"window", textkit::Align::kRight},
                            {"bound", textkit::Align::kRight},
                            {"heap peak", textkit::Align::kRight},
                            {"heap/bound", textkit::Align::kRight},
                            {"target"},
                            {"peak RSS", textkit::Align::kRight},
                            {"RSS/bound", textkit::Align::kRight},
                            {"all answers", textkit::Align::kRight}});
  for (const GuideResult& r : report.guide) {
    // Worked out anew for each run, because both the answer sizes and the thread count differ
    // between cases.
    const double bound = WindowBound(r);
    const auto rss = static_cast<double>(r.growth.peakResident);
    const auto heap = static_cast<double>(r.growth.peakHeap);
    table.AddRow({std::to_string(r.plan.days), std::to_string(r.plan.threads),
                  Bytes(static_cast<double>(r.largestAnswer)),
                  Bytes(static_cast<double>(r.largestWindow)), Bytes(bound), Bytes(heap),
                  Fixed(heap / bound, 2),
                  "≤1.00 " + verdicts.Judge(heap <= bound, "guide memory, " + Case(r.plan)),
                  Bytes(rss), Fixed(rss / bound, 2), Bytes(static_cast<double>(r.allAnswers))});
  }
  table.Print(out);
  for (std::size_t i = 0; i < report.guideFloor.size(); ++i) {
    const GuideResult& r = report.guideFloor[i];
    // Uses the same formula as the add-on's rows. The harness leaves the bare plan's thread count
    // at 1, so this is the bound for a single caller.
    const double bound = WindowBound(r);
    const auto rss = static_cast<double>(r.growth.peakResident);
    const auto heap = static_cast<double>(r.growth.peakHeap);
    out << "bare libcurl client" << FloorRun(report, i) << ", "
        << Counted(r.plan.days, "day", "days") << " (one parse of"
        << " each answer): heap peak " << Bytes(heap) << " (" << Fixed(heap / bound, 2)
        << " × its bound), peak RSS " << Bytes(rss) << "\n";
  }
  out << "the resident size is shown, not judged: it also takes in each host thread's stack\n"
         "and malloc arena and grows in 4 KiB pages, which at these sizes outweighs the answers\n";
}

}  // namespace

void PrintGuide(const Report& report, Verdicts& verdicts, std::ostream& out) {
  // Has to come first: PrintTimes reads the front of this list for its heading.
  if (report.guide.empty()) {
    return;
  }
  PrintTimes(report, verdicts, out);
  PrintMemory(report, verdicts, out);
}

}  // namespace bench
