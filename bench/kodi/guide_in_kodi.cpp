// SPDX-License-Identifier: GPL-2.0-or-later
#include "guide_in_kodi.h"

#include <algorithm>
#include <thread>
#include <vector>

#include "emulator/lineup.h"
#include "emulator/service_emulator.h"
#include "epg_arrivals.h"
#include "kodi_guide/guide_completion.h"
#include "kodi_harness/kodi_session.h"
#include "kodi_harness/pvr_rpc.h"

namespace kodi_bench {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Keys the add-on's settings in KodiOptions and names the add-on to enable; with two different ids
// the enabled add-on would run without this login.
const std::string kAddonId = "pvr.dunelo";
// Given both to the emulator as its account and to the add-on as its settings, so the two sides
// agree.
const std::string kLogin = "bench";
const std::string kPassword = "Bench-Pa55word";
constexpr int64_t kDay = 86400;

double SecondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// Wall-clock time, because guide windows are calendar dates; durations use the steady clock
// instead. The fraction of a second is dropped, which the window's margins below allow for.
int64_t UnixNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

kodi_harness::KodiSessionOptions KodiOptions(const GuidePlan& plan,
                                             const emulator::ServiceEmulator& service) {
  kodi_harness::KodiSessionOptions options;
  options.name = "kodi-guide-bench";
  options.workDir = plan.workDir;
  options.keepLogsDir = plan.keepLogsDir;
  options.files.addonDirs = {plan.addonDir};
  options.files.addonSettings[kAddonId] = {{"login", kLogin}, {"password", kPassword}};
  options.files.guiSettings["epg.pastdaystodisplay"] = std::to_string(plan.pastDays);
  options.files.guiSettings["epg.futuredaystodisplay"] = std::to_string(plan.futureDays);
  // libcurl reads this lower-case variable for plain http URLs, so Kodi's environment is enough to
  // lead the add-on's requests to the emulator.
  options.env["http_proxy"] = service.ProxyUrl();
  return options;
}

// A channel as Kodi and as the service number it.
struct ChannelIds {
  // Kodi's own number is what its broadcasts are asked by; the service's number is what the
  // recorded requests carry.
  int kodi = -1;
  int service = -1;
};

std::vector<ChannelIds> KodiChannels(kodi_harness::KodiSession& kodi) {
  std::vector<ChannelIds> ids;
  // The same two groups that allShown counts, so the list covers the channels that were waited
  // for.
  for (const char* group : {"alltv", "allradio"}) {
    for (const kodi_harness::KodiChannel& c : kodi_harness::GetChannels(kodi, group)) {
      ids.push_back({c.channelId, c.uniqueId});
    }
  }
  return ids;
}

// Why the channel's guide is not complete yet; empty once it is. Judged first by the dates
// the add-on asked, which costs Kodi nothing, then by what Kodi holds: Kodi takes a channel's
// guide from the add-on in one piece.
std::vector<std::string> MissingGuide(kodi_harness::KodiSession& kodi, const ChannelIds& channel,
                                      const kodi_test::GuideWindowRange& range,
                                      const std::vector<emulator::RecordedRequest>& requests,
                                      std::size_t* broadcasts) {
  std::vector<std::string> missing =
      kodi_test::AskedDateDifferences(range, kodi_test::DaysAsked(requests, channel.service));
  if (!missing.empty()) return missing;
  try {
    const std::vector<kodi_harness::KodiBroadcast> shown =
        kodi_harness::GetBroadcasts(kodi, channel.kodi);
    missing = kodi_test::BroadcastDifferences(channel.service, range, shown);
    // Added only on success. The caller then drops the channel, so its broadcasts are counted once
    // however often it was polled.
    if (missing.empty()) *broadcasts += shown.size();
    return missing;
  } catch (const kodi_harness::JsonRpcError& e) {
    // An error answer becomes a reason like any other, so the channel stays in the waiting list
    // and is asked again on the next pass.
    return {std::string("Kodi cannot say yet: ") + e.what()};
  }
}

}  // namespace

// Runs in two waits under one deadline: first until Kodi shows all channels, then until each one's
// guide is complete. A wait that runs out is returned as a result with `ok` still false, not
// thrown.
GuideResult MeasureGuideInKodi(const GuidePlan& plan) {
  GuideResult result;
  emulator::ServiceEmulator::Options options;
  options.lineup = emulator::LargeLineup(plan.channels);
  options.accounts = {{kLogin, kPassword}};
  options.threads = 16;
  emulator::ServiceEmulator service(options);
  EpgArrivals arrivals;
  service.SetRequestObserver([&arrivals](const emulator::RecordedRequest& r) {
    if (r.function == "epg") arrivals.Add(r);
  });
  service.Start();
  service.SetRoundTrip(plan.roundTrip);

  // Declared after the service, so that Kodi stops first and the add-on's logout reaches it.
  kodi_harness::KodiSession kodi(KodiOptions(plan, service));
  kodi.Start();
  // Drops whatever was recorded while Kodi started, so the request counts begin with the enabling
  // of the add-on.
  service.ClearRequests();
  // Returns a copy of the result as filled so far, so times measured before the failure are kept
  // beside the reason.
  const auto fail = [&](const std::string& why) {
    kodi.MarkFailed();
    result.failure = why + "; Kodi's log: " + kodi.KeepLogs();
    return result;
  };

  // Both clocks are read before the add-on is enabled: this one bounds the earliest "now" Kodi can
  // use for its window, the steady one starts every duration.
  const int64_t enabledAt = UnixNow();
  const auto t0 = Clock::now();
  const auto deadline = t0 + plan.timeout;
  if (!kodi_harness::EnableAddon(kodi, kAddonId)) return fail("Kodi did not enable the add-on");

  const auto allShown = [&] {
    return kodi_harness::CountChannels(kodi, "alltv") +
               kodi_harness::CountChannels(kodi, "allradio") ==
           static_cast<std::size_t>(plan.channels);
  };
  // Only what is left of the timeout is passed on, since enabling the add-on has already used part
  // of it.
  if (!kodi.WaitUntil(
          allShown, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()),
          20ms)) {
    return fail("Kodi did not show the " + std::to_string(plan.channels) + " channels in time");
  }
  result.lineupSeconds = SecondsBetween(t0, Clock::now());

  // Every channel asked in turn, those done dropped, until none is left. Kodi's window starts
  // at its "now" less the past days, some time between the enabling and the channel's
  // requests, which came before the requests are read.
  std::vector<ChannelIds> waiting = KodiChannels(kodi);
  while (!waiting.empty()) {
    const std::vector<emulator::RecordedRequest> requests = service.Requests();
    // Earliest start, latest start and length, with a second's margin at each end for the
    // truncated clock. With 1 past and 3 future days, enabling at 1000000 gives an earliest start
    // of 1000000 - 1 - 86400 = 913599 and a length of 345600.
    const kodi_test::GuideWindowRange window{enabledAt - 1 - plan.pastDays * kDay,
                                             UnixNow() + 1 - plan.pastDays * kDay,
                                             (plan.pastDays + plan.futureDays) * kDay};
    if (Clock::now() >= deadline) {
      // Only the first waiting channel is explained, to keep the message short; its broadcasts go
      // to a throwaway counter, so the result's total is left alone.
      std::size_t ignored = 0;
      std::string why;
      for (const std::string& line :
           MissingGuide(kodi, waiting.front(), window, requests, &ignored))
        why += "\n    " + line;
      return fail(std::to_string(waiting.size()) + " channels without their guide in time; " +
                  "channel " + std::to_string(waiting.front().service) + ":" + why);
    }
    // The predicate has a side effect, adding to `broadcasts`, which is sound because
    // std::remove_if applies it exactly once to each element. The whole pass shares one snapshot
    // of the requests.
    waiting.erase(
        std::remove_if(
            waiting.begin(), waiting.end(),
            [&](const ChannelIds& channel) {
              return MissingGuide(kodi, channel, window, requests, &result.broadcasts).empty();
            }),
        waiting.end());
    if (!waiting.empty()) std::this_thread::sleep_for(20ms);
  }
  const auto done = Clock::now();
  result.guideSeconds = SecondsBetween(t0, done);
  arrivals.Fill(t0, result);

  result.epgRequests = service.CountRequests("epg");
  result.otherRequests = service.Requests().size() - result.epgRequests;
  result.connections = service.Connections();
  // The time if nothing overlapped: 800 epg requests and 2 others at 10 ms each make 8.02 s.
  result.limitSeconds = static_cast<double>(result.epgRequests + result.otherRequests) *
                        std::chrono::duration<double>(plan.roundTrip).count();
  // Stopped only after the counts are read, so the logout this brings about is not among them.
  kodi.Stop();
  result.ok = true;
  return result;
}

}  // namespace kodi_bench
