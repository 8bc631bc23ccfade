// SPDX-License-Identifier: GPL-2.0-or-later
// The guide in the real Kodi 20: how long Kodi takes, from enabling the add-on, until it holds
// the guide of every channel, beside the time the requests it took need one after another.
// Reports; judges nothing. Skips (exit 0) where Kodi or Xvfb is not installed.
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

#include "guide_in_kodi.h"
#include "kodi_harness/kodi_installation.h"

namespace {

// Runs one guide measurement with the built-in plan, or a smaller one for --quick, and prints the
// figures as a block of text. main fills the plan from paths fixed at build time, hands it to
// MeasureGuideInKodi and passes a finished result to Print. The small helpers turn numbers into
// text of a fixed precision.
std::string Seconds(double s) {
  char text[32];
  // The precision is chosen before rounding: 12.34 gives "12.3 s", while 9.996 is still below 10
  // and gives "10.00 s".
  std::snprintf(text, sizeof text, s < 10 ? "%.2f s" : "%.1f s", s);
  return text;
}

std::string Milliseconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f ms", s * 1000);
  return text;
}

std::string Ratio(double ratio) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", ratio);
  return text;
}

void Print(const kodi_bench::GuidePlan& plan, const kodi_bench::GuideResult& r) {
  // Divided as a double, so that a round trip of 500 microseconds shows as 0.5 ms and not as 0.
  const double roundTripMs = static_cast<double>(plan.roundTrip.count()) / 1000;
  // The ratio sets the guide's time against the requests' round trips laid end to end: 7.5 s
  // against 5 s gives 1.50. Below 1, some round trips must have overlapped.
  std::cout << "Guide in the real Kodi 20: " << plan.channels
            << " channels, Kodi's window from now - " << plan.pastDays << " day to now + "
            << plan.futureDays << " days, the emulator " << roundTripMs << " ms away\n"
            << "  from enabling the add-on to\n"
            << "    every channel shown                " << Seconds(r.lineupSeconds) << "\n"
            << "    the first / last epg request       " << Seconds(r.firstEpgSeconds) << " / "
            << Seconds(r.lastEpgSeconds) << "\n"
            << "    every channel's guide stored       " << Seconds(r.guideSeconds) << " ("
            << r.broadcasts << " broadcasts, asked through JSON-RPC)\n"
            << "  requests × round trip                (" << r.epgRequests << " epg + "
            << r.otherRequests << " other) × " << roundTripMs << " ms = " << Seconds(r.limitSeconds)
            << ", ratio " << Ratio(r.guideSeconds / r.limitSeconds) << ", " << r.connections
            << (r.connections == 1 ? " connection\n" : " connections\n")
            << "  mean time from an epg request to the next of the same channel "
            << Milliseconds(r.dateGapSeconds) << ", of the next channel "
            << Milliseconds(r.channelGapSeconds) << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::string(argv[1]) == "--quick";
  const kodi_harness::KodiInstallation installation = kodi_harness::FindKodiInstallation();
  // A non-empty text means that Kodi cannot be run here, and doubles as the reason printed.
  if (!installation.missing.empty()) {
    std::cout << "Guide in the real Kodi 20: skipped, " << installation.missing << "\n";
    return 0;
  }
  kodi_bench::GuidePlan plan;
  plan.workDir = KODI_BENCH_WORK_DIR;
  plan.keepLogsDir = KODI_BENCH_LOG_DIR;
  plan.addonDir = DUNELO_KODI_ADDON_DIR;
  // 20 channels at 1 ms instead of 200 at 10 ms; the guide window and the timeout keep their
  // defaults.
  if (quick) {  // only that the run works
    plan.channels = 20;
    plan.roundTrip = std::chrono::milliseconds(1);
  }
  try {
    const kodi_bench::GuideResult result = kodi_bench::MeasureGuideInKodi(plan);
    // A run fails in two ways, through a result that is not ok or through an exception; both end
    // on stderr with exit code 1, and no figures are printed.
    if (!result.ok) {
      std::cerr << "Guide in the real Kodi 20 failed: " << result.failure << "\n";
      return 1;
    }
    Print(plan, result);
  } catch (const std::exception& e) {
    std::cerr << "Guide in the real Kodi 20 failed: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
