// SPDX-License-Identifier: GPL-2.0-or-later
#include "long_guide_run.h"

#include <cstring>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "addon_session.h"
#include "bench_host.h"
#include "curl_global.h"
#include "emulator/long_title_guide.h"
#include "growth_line.h"
#include "process_memory.h"
#include "result_line.h"
#include "self_run.h"
#include "service_figures.h"
#include "stopwatch.h"

namespace bench {

// Measures one guide call, or several at once, over many days of long titles. The parent,
// MeasureLongGuide(), sets up the emulator and runs this program again for each (days, threads)
// pair. The child makes the calls and writes its figures to standard output as one ResultLine,
// which the parent parses. Request counts and answer sizes come from the emulator, in the parent's
// process. The keys set here must match those the parent reads, and the child must write nothing
// else to standard output, or the parse may fail.
int LongGuideChild(const Arguments& arguments) {
  // Set before the session is made, since making it logs in.
  UseProxy(arguments.Value("--proxy").c_str());
  const auto start = static_cast<time_t>(arguments.Number("--start"));
  const auto end =
      start + static_cast<time_t>(arguments.Number("--days") * emulator::kSecondsPerDay);
  // Declared ahead of the session, so it is destroyed after it.
  const CurlGlobal curl;
  const int threads =
      arguments.Has("--threads") ? static_cast<int>(arguments.Number("--threads")) : 1;
  BenchHost host;
  hostkit::AddonLibrary library;
  AddonSession session(library, host);  // the login is not measured
  // One window a thread, each of a channel of its own, with its own sink. As XBMC and Kodi do,
  // the host copies each title it is handed; this one lets them go again before the memory
  // kept is read, so that what stays is what was not given back.
  std::vector<std::unique_ptr<TransferSink>> sinks;
  // Sized once and never resized: each sink is given the address of its element, which a
  // reallocation would leave dangling.
  std::vector<std::vector<std::string>> titles(static_cast<std::size_t>(threads));
  for (int i = 0; i < threads; ++i) {
    sinks.push_back(std::make_unique<TransferSink>());
    sinks.back()->KeepTitles(&titles[static_cast<std::size_t>(i)]);
  }
  // One slot a thread, so the threads write their results without a lock.
  std::vector<PVR_ERROR> errors(static_cast<std::size_t>(threads), PVR_ERROR_NO_ERROR);

  // Started once the sinks and the session exist, so their memory is part of the starting level
  // and not of the growth.
  const MemoryWatch watch;
  const Stopwatch clock;
  std::vector<std::thread> calls;
  for (int i = 0; i < threads; ++i) {
    // `i` is copied because the loop changes it while the threads run. The rest is taken by
    // reference and outlives them, as they are joined below.
    calls.emplace_back([&, i] {
      PVR_CHANNEL channel;
      std::memset(&channel, 0, sizeof channel);
      // Channel ids run from 1 to the number of threads.
      channel.iUniqueId = static_cast<unsigned int>(1 + i);
      const auto at = static_cast<std::size_t>(i);
      errors[at] = session.Table().GetEPGForChannel(sinks[at]->Handle(), channel, start, end);
    });
  }
  // All threads must be done before the errors, titles and counts are read. The time is therefore
  // that of the slowest.
  for (std::thread& call : calls) call.join();
  const double seconds = clock.Seconds();
  std::size_t entries = 0;
  for (int i = 0; i < threads; ++i) {
    const auto at = static_cast<std::size_t>(i);
    // The swap with an empty vector gives up the storage too, which clear() would keep. It must
    // come before watch.Stop(), or the host's copies would count as memory kept.
    std::vector<std::string>().swap(titles[at]);
    entries += sinks[at]->counts.epgEntries;
  }
  const MemoryGrowth growth = watch.Stop();
  if (errors.front() != PVR_ERROR_NO_ERROR || entries == 0) {
    throw std::runtime_error("the long-title guide got no programme");
  }

  ResultLine line;
  line.Set("entries", static_cast<double>(entries));
  line.Set("process_peak", static_cast<double>(memory::PeakResidentBytes()));
  line.Set("seconds", seconds);
  PutGrowth(line, "addon", growth);
  std::cout << line.Text() << std::flush;
  return 0;
}

std::vector<LongGuideResult> MeasureLongGuide(emulator::ServiceEmulator& service,
                                              const std::vector<std::pair<int, int>>& runs,
                                              std::int64_t now) {
  // No added delay, so the seconds hold no simulated network wait.
  service.SetRoundTrip(std::chrono::microseconds(0));
  service.SetHandler("epg", emulator::LongTitleEpg());
  const std::int64_t midnight = emulator::DayNumber(now) * emulator::kSecondsPerDay;
  std::vector<LongGuideResult> results;
  for (const auto& [count, threads] : runs) {
    // Cleared for each run, so that the counts below are this child's requests alone.
    service.ClearRequests();
    std::cerr << "measuring the guide of " << count << " long-title days, " << threads
              << " host thread(s)\n";
    // Returns only when the child has ended, so the emulator has seen all its requests by the time
    // they are counted.
    const ResultLine line =
        ResultLine::Parse(RunSelf({"--child", "long-guide", "--proxy", service.ProxyUrl(),
                                   "--start", std::to_string(midnight), "--days",
                                   std::to_string(count), "--threads", std::to_string(threads)}));
    LongGuideResult result;
    result.days = count;
    result.threads = threads;
    result.processPeak = static_cast<std::int64_t>(line.Get("process_peak"));
    result.epgRequests = service.CountRequests("epg");
    result.allAnswers = AllAnswers(service, "epg");
    result.entries = static_cast<std::size_t>(line.Get("entries"));
    result.seconds = line.Get("seconds");
    result.growth = GetGrowth(line, "addon");
    results.push_back(result);
  }
  service.ClearHandlers();
  return results;
}

}  // namespace bench
