// SPDX-License-Identifier: GPL-2.0-or-later
#include "harness.h"

#include <cstdlib>
#include <iostream>
#include <memory>

#include "cached_run.h"
#include "catalogue_run.h"
#include "guide_run.h"
#include "hostile_run.h"
#include "hostkit/addon_library.h"
#include "long_guide_run.h"
#include "report.h"

namespace bench {
namespace {

constexpr std::int64_t kNow = 1363348800;  // 15 March 2013, 12:00 UTC

struct LineupPlan {
  int channels;
  int groups;
  int repeats;  // of the first channel list
  bool guide;   // the guide runs use this line-up
};

struct Plan {
  std::vector<LineupPlan> lineups;
  int headlineChannels;
  int cachedRounds;
  std::chrono::microseconds roundTrip;
  std::vector<std::pair<int, int>> guides;      // (days, host threads)
  std::size_t hostileBytes;                     // the largest a hostile answer may be
  std::vector<std::pair<int, int>> longGuides;  // long-title windows: (days, host threads)
};

Plan FullPlan() {
  using std::chrono::microseconds;
  // A small list's median needs more repeats to settle; they cost little.
  return {{{500, 10, 40, false}, {5000, 100, 15, true}, {50000, 1000, 5, false}},
          5000,
          5,
          microseconds(10000),
          {{1, 1}, {7, 1}, {14, 1}, {7, 4}},
          16 * 1024 * 1024 - 4096,  // just inside the transport's bound
          // 16 host threads at once share the process's memory budget.
          {{60, 1}, {120, 1}, {60, 16}}};
}

// Just enough to show that every run still works.
Plan QuickPlan() {
  using std::chrono::microseconds;
  return {{{500, 10, 2, true}}, 500, 2, microseconds(1000), {{1, 1}, {1, 4}}, 64 * 1024,
          {{2, 1}, {2, 2}}};
}

std::unique_ptr<emulator::ServiceEmulator> StartEmulator(int channels, int groups) {
  emulator::ServiceEmulator::Options options;
  options.lineup = emulator::LargeLineup(channels, groups);
  options.now = kNow;
  options.threads = 16;
  auto service = std::make_unique<emulator::ServiceEmulator>(std::move(options));
  service->Start();
  return service;
}

std::string Command(const char* program) {
  const char* command = std::getenv("DUNELO_BENCH_COMMAND");
  return command != nullptr && *command != '\0' ? command : program;
}

}  // namespace

int RunBenchmark(bool quick, const char* program) {
  const Plan plan = quick ? QuickPlan() : FullPlan();
  Report report;
  report.machine = DescribeMachine();
  report.command = Command(program);
  report.headlineChannels = plan.headlineChannels;
  hostkit::AddonLibrary library;

  for (const LineupPlan& lineup : plan.lineups) {
    const auto service = StartEmulator(lineup.channels, lineup.groups);
    std::cerr << "measuring " << lineup.channels << " channels in " << lineup.groups << " groups\n";
    report.catalogue.push_back(MeasureCatalogue(*service, lineup.repeats));
    report.cached.push_back(MeasureCachedCalls(*service, library, plan.cachedRounds));
    if (lineup.guide) {
      // The bare client's time before and after the add-on's runs: the guide is judged against
      // it, so that the machine's own latency at the time, not only the round trip, sets the
      // limit.
      GuidePlan floor;
      floor.roundTrip = plan.roundTrip;
      floor.now = kNow;
      floor.bare = true;
      report.guideFloor.push_back(MeasureGuide(*service, floor));
      for (const auto& [days, threads] : plan.guides) {
        GuidePlan guide;
        guide.days = days;
        guide.threads = threads;
        guide.roundTrip = plan.roundTrip;
        guide.now = kNow;
        report.guide.push_back(MeasureGuide(*service, guide));
      }
      report.guideFloor.push_back(MeasureGuide(*service, floor));
    }
  }
  {
    // Its own line-up is never sent: every channel list is the hostile one.
    const auto service = StartEmulator(1, 1);
    report.hostile = MeasureHostile(*service, plan.hostileBytes);
    report.longGuide = MeasureLongGuide(*service, plan.longGuides, kNow);
  }

  Verdicts verdicts(!quick);
  PrintReport(report, verdicts, std::cout);
  if (quick) {
    std::cout << "\nquick run: every call worked; nothing judged\n";
    return 0;
  }
  if (verdicts.Missed().empty()) {
    std::cout << "\nevery target met\n";
    return 0;
  }
  std::cout << "\n" << verdicts.Missed().size() << " targets MISSED:\n";
  for (const std::string& what : verdicts.Missed()) {
    std::cout << "  " << what << "\n";
  }
  return 1;
}

}  // namespace bench
