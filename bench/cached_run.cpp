// SPDX-License-Identifier: GPL-2.0-or-later
#include "cached_run.h"

#include <stdexcept>

#include "addon_session.h"
#include "bench_host.h"
#include "heap_counter.h"
#include "service_figures.h"
#include "stopwatch.h"

namespace bench {
namespace {

// Runs the call with a fresh sink in each round, and reduces the rounds to one time and one
// allocation figure per record.
template <typename Call>
CachedCall Measure(emulator::ServiceEmulator& service, std::string name, int rounds, Call call) {
  // Forgets the requests made so far, so that the count taken after the loop belongs to these
  // rounds.
  service.ClearRequests();
  std::vector<double> seconds;
  // Makes room for all times at once, so that storing one does not allocate between rounds.
  seconds.reserve(static_cast<std::size_t>(rounds));
  std::uint64_t allocations = 0;
  std::size_t records = 0;
  for (int round = 0; round < rounds; ++round) {
    TransferSink sink;
    // The heap counter is read before the clock starts and again after the time is taken, so
    // reading it is not timed.
    const std::uint64_t before = heap::Now().allocations;
    const Stopwatch clock;
    call(sink.Handle());
    const double elapsed = clock.Seconds();
    allocations += heap::Now().allocations - before;
    seconds.push_back(elapsed);
    // Overwritten, not summed: this is the count of one round, and the rounds are taken to publish
    // alike.
    records = sink.counts.Records();
  }
  CachedCall result;
  result.name = std::move(name);
  result.records = records;
  result.requests = service.Requests().size();
  // Avoids dividing by zero. A call without records keeps its zeros, and MeasureCachedCalls then
  // throws.
  if (records > 0) {
    // The time is that of one round, the allocations are those of all, so the divisors differ.
    // With 1000 records and 10 rounds, a median of 2 ms gives 2000 ns per record, and 50
    // allocations give 0.005.
    result.nsPerRecord = Median(seconds) * 1e9 / static_cast<double>(records);
    result.allocationsPerRecord = static_cast<double>(allocations) /
                                  static_cast<double>(records * static_cast<std::size_t>(rounds));
  }
  return result;
}

}  // namespace

CachedResult MeasureCachedCalls(emulator::ServiceEmulator& service, hostkit::AddonLibrary& library,
                                int rounds) {
  service.SetRoundTrip(std::chrono::microseconds(0));
  // Must come before the session, whose constructor already logs in.
  UseProxy(service.ProxyUrl().c_str());
  const LineupShape shape = ShapeOf(service.GetLineup());
  BenchHost host;
  AddonSession session(library, host);
  const PVRClient& addon = session.Table();
  {
    // Brings the catalogue in before Measure is first called, so that its fetch counts in none of
    // the figures.
    TransferSink first;
    addon.GetChannels(first.Handle(), false);
    if (first.counts.channels == 0) {
      throw std::runtime_error("GetChannels published no channel");
    }
  }
  // The group records a host would hand back, taken outside any measurement.
  std::vector<PVR_CHANNEL_GROUP> groups(static_cast<std::size_t>(shape.groups) + 1);
  {
    TransferSink capture;
    capture.CaptureGroups(groups.data(), groups.size());
    addon.GetChannelGroups(capture.Handle(), false);
    // Drops the slots that were not filled, which would otherwise be passed to
    // GetChannelGroupMembers as groups.
    groups.resize(capture.CapturedGroups());
  }

  CachedResult result;
  result.channels = shape.channels;
  result.groups = shape.groups;
  result.calls.push_back(Measure(service, "GetChannels TV + radio", rounds, [&](ADDON_HANDLE h) {
    addon.GetChannels(h, false);
    addon.GetChannels(h, true);
  }));
  result.calls.push_back(Measure(service, "GetChannelGroups", rounds,
                                 [&](ADDON_HANDLE h) { addon.GetChannelGroups(h, false); }));
  // One round asks for the members of every captured group, so its records are the sum over all
  // groups.
  result.calls.push_back(Measure(service,
                                 "GetChannelGroupMembers ×" + std::to_string(groups.size()), rounds,
                                 [&](ADDON_HANDLE h) {
                                   for (const PVR_CHANNEL_GROUP& group : groups) {
                                     addon.GetChannelGroupMembers(h, group);
                                   }
                                 }));
  // A call that published nothing would show no allocations and so meet its target; it is treated
  // as an error instead.
  for (const CachedCall& call : result.calls) {
    if (call.records == 0) {
      throw std::runtime_error(call.name + " published nothing");
    }
  }
  return result;
}

}  // namespace bench
