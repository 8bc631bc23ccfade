// SPDX-License-Identifier: GPL-2.0-or-later
#include "catalogue_run.h"

#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "addon_session.h"
#include "bare_fetch.h"
#include "bench_host.h"
#include "curl_global.h"
#include "growth_line.h"
#include "result_line.h"
#include "self_run.h"
#include "service_figures.h"
#include "stopwatch.h"

namespace bench {
namespace {

// Opens a session of its own for each run, so that the GetChannels timed here is the session's
// first. An empty growth asks for the memory to be watched as well, and is filled for the caller.
double AddonFirstChannelList(hostkit::AddonLibrary& library, BenchHost& host,
                             std::optional<MemoryGrowth>* growth) {
  AddonSession session(library, host);  // the login is not timed
  TransferSink sink;
  // Stays empty once growth is known, so later runs are timed without a watch.
  std::optional<MemoryWatch> watch;
  if (!*growth) {
    watch.emplace();
  }
  // Started after the watch and read before it stops, so that setting up and ending the watch are
  // not timed.
  const Stopwatch clock;
  session.Table().GetChannels(sink.Handle(), false);
  const double seconds = clock.Seconds();
  if (watch) {
    *growth = watch->Stop();
  }
  // A failed fetch would pass for a very quick run, so it ends the measurement.
  if (sink.counts.channels == 0) {
    throw std::runtime_error("GetChannels published no channel");
  }
  return seconds;
}

// Mirrors AddonFirstChannelList step by step: a new client per run, its login before the clock
// starts, and memory watched only while growth is empty.
double BareChannelList(std::optional<MemoryGrowth>* growth) {
  BareFetch bare;
  std::optional<MemoryWatch> watch;
  if (!*growth) {
    watch.emplace();
  }
  const Stopwatch clock;
  const std::size_t bytes = bare.FetchAndParse("channel_list", "groups");
  const double seconds = clock.Seconds();
  if (watch) {
    *growth = watch->Stop();
  }
  if (bytes == 0) {
    throw std::runtime_error("the bare client got no channel list");
  }
  return seconds;
}

}  // namespace

int CatalogueChild(const Arguments& arguments) {
  // Comes before the first session and the first bare client, as both log in when constructed.
  UseProxy(arguments.Value("--proxy").c_str());
  const long long repeats = arguments.Number("--repeats");
  // Locals are destroyed in reverse order, so this outlives the library and the bare clients.
  const CurlGlobal curl;
  BenchHost host;
  hostkit::AddonLibrary library;

  std::vector<double> addon;
  std::vector<double> limit;
  std::optional<MemoryGrowth> addonGrowth;
  std::optional<MemoryGrowth> limitGrowth;
  // Alternating, so that a change in the machine's pace touches both alike.
  for (long long i = 0; i < repeats; ++i) {
    addon.push_back(AddonFirstChannelList(library, host, &addonGrowth));
    limit.push_back(BareChannelList(&limitGrowth));
  }
  // The first run fills both growths, so at least one repeat is needed. A count of zero would mean
  // the heap figures do not cover the add-on.
  if (addonGrowth->allocations == 0) {
    throw std::runtime_error("the counting allocator saw no allocation by the add-on");
  }
  ResultLine line;
  line.Set("addon_s", Median(addon));
  line.Set("limit_s", Median(limit));
  PutGrowth(line, "addon", *addonGrowth);
  PutGrowth(line, "limit", *limitGrowth);
  // Standard output is the pipe RunSelf reads to its end, and the parent parses all of it, so
  // nothing else may be printed there.
  std::cout << line.Text() << std::flush;
  return 0;
}

CatalogueResult MeasureCatalogue(emulator::ServiceEmulator& service, int repeats) {
  service.SetRoundTrip(std::chrono::microseconds(0));
  // Empties the emulator's record before the child starts, so that what it holds afterwards comes
  // from this run.
  service.ClearRequests();
  const ResultLine line =
      ResultLine::Parse(RunSelf({"--child", "catalogue", "--proxy", service.ProxyUrl(), "--repeats",
                                 std::to_string(repeats)}));
  CatalogueResult result;
  const LineupShape shape = ShapeOf(service.GetLineup());
  result.channels = shape.channels;
  result.groups = shape.groups;
  result.answerBytes = LargestAnswer(service, "channel_list");
  // These keys and the two growth prefixes must match what CatalogueChild puts into the line.
  result.addonSeconds = line.Get("addon_s");
  result.limitSeconds = line.Get("limit_s");
  result.addon = GetGrowth(line, "addon");
  result.limit = GetGrowth(line, "limit");
  return result;
}

}  // namespace bench
