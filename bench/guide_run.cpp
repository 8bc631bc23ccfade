// SPDX-License-Identifier: GPL-2.0-or-later
#include "guide_run.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "addon_session.h"
#include "bare_fetch.h"
#include "bench_host.h"
#include "curl_global.h"
#include "emulator/guide.h"
#include "result_line.h"
#include "self_run.h"
#include "service_figures.h"
#include "stopwatch.h"

namespace bench {
namespace {

// Measures fetching the programme guide, with the work split over two processes. In the parent,
// MeasureGuide sets the emulator's round trip, runs this program again as a child, and joins the
// child's result line with what the emulator recorded. In the child, GuideChild rebuilds the
// window and channels from its arguments and times one of two clients: ThroughAddon shares the
// channels among host threads, ThroughBareClient sends one request after another. Both prepare
// their work lists first, so that the clock and the memory watch cover the fetching alone.
constexpr std::int64_t kDay = 86400;

// Unix seconds. WindowDates treats the end as exclusive, so a window that ends exactly at midnight
// does not ask for the day starting there.
struct Window {
  time_t start;
  time_t end;
};

struct Measured {
  double seconds = 0;
  std::size_t entries = 0;
  MemoryGrowth growth;
};

void FetchGuides(const PVRClient& addon, const std::vector<long long>& channels, Window window,
                 TransferSink& sink) {
  PVR_CHANNEL channel;
  // Only the id is filled in below, so the other fields reach the add-on as zeros and not as stack
  // leftovers.
  std::memset(&channel, 0, sizeof channel);
  for (const long long id : channels) {
    channel.iUniqueId = static_cast<unsigned>(id);
    addon.GetEPGForChannel(sink.Handle(), channel, window.start, window.end);
  }
}

Measured ThroughAddon(const std::vector<long long>& channels, Window window, std::size_t threads) {
  BenchHost host;
  hostkit::AddonLibrary library;
  // Declared after the host and the library, so it is destroyed before them.
  AddonSession session(library, host);
  // Dealt out like cards; the work lists, sinks and thread slots exist before
  // the measurement starts.
  std::vector<std::vector<long long>> shares(threads);
  // Shares differ by one channel at most: 5 channels on 2 threads give 3 and 2.
  for (std::size_t i = 0; i < channels.size(); ++i) {
    shares[i % threads].push_back(channels[i]);
  }
  // One sink for each thread, so the threads count their entries without sharing a counter.
  const std::unique_ptr<TransferSink[]> sinks(new TransferSink[threads]);
  std::vector<std::thread> workers;
  // GuideChild refuses 0 threads, so the subtraction cannot wrap. Reserving here keeps the vector
  // from growing while the watch runs.
  workers.reserve(threads - 1);

  Measured measured;
  const MemoryWatch watch;
  const Stopwatch clock;
  // This thread is the first host thread.
  for (std::size_t t = 1; t < threads; ++t) {
    // t is copied because the loop goes on changing it; the rest is captured by reference and
    // outlives the joins below.
    workers.emplace_back([&, t] { FetchGuides(session.Table(), shares[t], window, sinks[t]); });
  }
  FetchGuides(session.Table(), shares[0], window, sinks[0]);
  // The clock may stop only after the slowest thread is done, and the sinks may be read only once
  // nobody writes to them.
  for (std::thread& worker : workers) {
    worker.join();
  }
  measured.seconds = clock.Seconds();
  measured.growth = watch.Stop();
  for (std::size_t t = 0; t < threads; ++t) {
    measured.entries += sinks[t].counts.epgEntries;
  }
  return measured;
}

// The dates the add-on asks for a window, by a time within each: every date from the start's to
// the one that holds the end.
std::vector<time_t> WindowDates(Window window) {
  std::vector<time_t> dates;
  // The first entry is the start itself, the later ones are day boundaries. A one-day window
  // starting at noon therefore gives two dates, and two requests for each channel.
  for (time_t day = window.start; day < window.end;
       day = static_cast<time_t>((emulator::DayNumber(day) + 1) * kDay)) {
    dates.push_back(day);
  }
  return dates;
}

Measured ThroughBareClient(const std::vector<long long>& channels, Window window) {
  BareFetch bare;
  // The requests are written out before the measurement starts.
  std::vector<std::string> requests;
  for (const long long id : channels) {
    for (const time_t day : WindowDates(window)) {
      requests.push_back("epg?cid=" + std::to_string(id) + "&day=" + emulator::DayCode(day));
    }
  }
  Measured measured;
  const MemoryWatch watch;
  const Stopwatch clock;
  for (const std::string& request : requests) {
    measured.entries += bare.FetchAndParse(request, "epg");
  }
  measured.seconds = clock.Seconds();
  measured.growth = watch.Stop();
  return measured;
}

// Channels spread over the line-up, not just its first group.
std::string PickChannels(const emulator::Lineup& lineup, int count) {
  const std::vector<emulator::Channel> all = emulator::DistinctChannels(lineup);
  // With 5000 channels and 200 wanted, each 25th is taken. With 150 the division gives 0, which is
  // raised to 1, and all 150 are taken. The count must not be 0.
  const std::size_t step = std::max<std::size_t>(1, all.size() / static_cast<std::size_t>(count));
  std::string list;
  for (std::size_t i = 0, picked = 0; i < all.size() && picked < static_cast<std::size_t>(count);
       i += step, ++picked) {
    list += (list.empty() ? "" : ",") + std::to_string(all[i].id);
  }
  return list;
}

}  // namespace

int GuideChild(const Arguments& arguments) {
  UseProxy(arguments.Value("--proxy").c_str());
  Window window;
  window.start = static_cast<time_t>(arguments.Number("--start"));
  window.end = window.start + static_cast<time_t>(arguments.Number("--days") * kDay);
  const auto threads = static_cast<std::size_t>(arguments.Number("--threads"));
  const std::vector<long long> channels = arguments.Numbers("--channels");
  // ThroughAddon takes a remainder by the thread count, so 0 has to be stopped here.
  if (threads == 0 || channels.empty()) {
    throw std::runtime_error("a guide run needs threads and channels");
  }
  const CurlGlobal curl;
  const Measured measured = arguments.Has("--bare") ? ThroughBareClient(channels, window)
                                                    : ThroughAddon(channels, window, threads);
  // A run that fetched nothing would otherwise report a very good time.
  if (measured.entries == 0) {
    throw std::runtime_error("the guide run got no programme");
  }
  ResultLine line;
  line.Set("seconds", measured.seconds);
  line.Set("entries", static_cast<double>(measured.entries));
  line.Set("peak_rss", static_cast<double>(measured.growth.peakResident));
  line.Set("peak_heap", static_cast<double>(measured.growth.peakHeap));
  std::cout << line.Text() << std::flush;
  return 0;
}

GuideResult MeasureGuide(emulator::ServiceEmulator& service, const GuidePlan& plan) {
  std::vector<std::string> arguments = {
      "--child", "guide", "--proxy", service.ProxyUrl(),
      // From the first day the service has a guide for, so that 14 days fit in.
      "--start", std::to_string(plan.now - emulator::kGuideHorizonDays * kDay), "--days",
      std::to_string(plan.days), "--threads", std::to_string(plan.threads), "--channels",
      PickChannels(service.GetLineup(), plan.channels)};
  if (plan.bare) {
    arguments.push_back("--bare");
  }
  service.SetRoundTrip(plan.roundTrip);
  // Drops the requests of earlier runs, so that the epg figures read below belong to this child.
  service.ClearRequests();
  const std::string output = RunSelf(arguments);
  // The delay applies only while the child runs; later users of the same emulator start without
  // it.
  service.SetRoundTrip(std::chrono::microseconds(0));
  const ResultLine line = ResultLine::Parse(output);

  GuideResult result;
  result.plan = plan;
  result.seconds = line.Get("seconds");
  result.entries = static_cast<std::size_t>(line.Get("entries"));
  result.growth.peakResident = static_cast<std::int64_t>(line.Get("peak_rss"));
  result.growth.peakHeap = static_cast<std::int64_t>(line.Get("peak_heap"));
  result.epgRequests = service.CountRequests("epg");
  result.connections = service.Connections();
  result.largestAnswer = LargestAnswer(service, "epg");
  result.largestWindow = LargestAnswerTotal(service, "epg", "cid");
  result.allAnswers = AllAnswers(service, "epg");
  // The bare client works on one thread whatever the plan says, so a bare plan has to keep threads
  // at 1 for this share to be right.
  const double perThread =
      static_cast<double>(result.epgRequests) / static_cast<double>(plan.threads);
  // 1400 requests on 4 threads with a 10 ms round trip give 350 × 10 ms = 3.5 s.
  result.limitSeconds = perThread * std::chrono::duration<double>(plan.roundTrip).count();
  return result;
}

}  // namespace bench
