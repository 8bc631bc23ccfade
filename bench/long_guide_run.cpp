// SPDX-License-Identifier: GPL-2.0-or-later
#include "long_guide_run.h"

#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "addon_session.h"
#include "bench_host.h"
#include "curl_global.h"
#include "emulator/long_title_guide.h"
#include "growth_line.h"
#include "result_line.h"
#include "self_run.h"
#include "service_figures.h"
#include "stopwatch.h"

namespace bench {

// Measures the memory and time of one GetEPGForChannel call over many days, each window in a fresh
// child process. The parent sets up the emulator, runs this program again with --child long-guide,
// and joins the child's result line with the requests the emulator counted. The child logs in
// first, measures only the call, and reports through stdout.
int LongGuideChild(const Arguments& arguments) {
  UseProxy(arguments.Value("--proxy").c_str());
  const auto start = static_cast<time_t>(arguments.Number("--start"));
  const auto end =
      start + static_cast<time_t>(arguments.Number("--days") * emulator::kSecondsPerDay);
  const CurlGlobal curl;
  BenchHost host;
  hostkit::AddonLibrary library;
  AddonSession session(library, host);  // the login is not measured
  PVR_CHANNEL channel;
  // Zeroes the fields the bench does not set, so that the add-on reads no stray bytes.
  std::memset(&channel, 0, sizeof channel);
  channel.iUniqueId = 1;
  TransferSink sink;
  // As XBMC and Kodi do, the host copies each title it is handed; this one lets them go again
  // before the memory kept is read, so that what stays is what was not given back.
  std::vector<std::string> titles;
  sink.KeepTitles(&titles);

  // The watch comes first: its constructor trims the heap and resets the peaks, work that must not
  // count in the time.
  const MemoryWatch watch;
  const Stopwatch clock;
  const PVR_ERROR error = session.Table().GetEPGForChannel(sink.Handle(), channel, start, end);
  // Read before the titles are freed, so that the host's clean-up is not timed.
  const double seconds = clock.Seconds();
  // Swapping with an empty vector frees the buffer too, which clear() would keep. Done before
  // Stop, it leaves the titles in the peak but not in the memory kept.
  std::vector<std::string>().swap(titles);
  const MemoryGrowth growth = watch.Stop();
  // A call that brought nothing would show a flattering, tiny growth, so it ends the run instead
  // of being reported.
  if (error != PVR_ERROR_NO_ERROR || sink.counts.epgEntries == 0) {
    throw std::runtime_error("the long-title guide got no programme");
  }

  ResultLine line;
  line.Set("entries", static_cast<double>(sink.counts.epgEntries));
  line.Set("seconds", seconds);
  PutGrowth(line, "addon", growth);
  std::cout << line.Text() << std::flush;
  return 0;
}

std::vector<LongGuideResult> MeasureLongGuide(emulator::ServiceEmulator& service,
                                              const std::vector<int>& days, std::int64_t now) {
  service.SetRoundTrip(std::chrono::microseconds(0));
  service.SetHandler("epg", emulator::LongTitleEpg());
  // Starting at midnight makes the window cover whole days.
  const std::int64_t midnight = emulator::DayNumber(now) * emulator::kSecondsPerDay;
  std::vector<LongGuideResult> results;
  for (const int count : days) {
    // Cleared for each window, so that the requests and answer bytes read below belong to this
    // child alone.
    service.ClearRequests();
    std::cerr << "measuring the guide of " << count << " long-title days\n";
    // The child's stdout has to hold key=value words only, or Parse throws; progress therefore
    // goes to stderr.
    const ResultLine line = ResultLine::Parse(
        RunSelf({"--child", "long-guide", "--proxy", service.ProxyUrl(), "--start",
                 std::to_string(midnight), "--days", std::to_string(count)}));
    LongGuideResult result;
    result.days = count;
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
