// SPDX-License-Identifier: GPL-2.0-or-later
// The host stops the add-on while its other threads wait on a stalling service: the stop
// cancels their calls, which come back at once with their error, and returns in time; nothing
// they use is freed under them. Both helpers are gone and the service logged out by the time
// the stop returns, and a log line the host is still taking keeps the add-on helper alive.
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "hardening_support.h"
#include "support/addon_fixture.h"

namespace {
using Clock = std::chrono::steady_clock;
using emulator::Fault;
using hostkit::Event;
using testsupport::AddonTest;

constexpr int kCallsOfEachKind = 4;
constexpr auto kStopBound = std::chrono::seconds(10);  // the host's bound for ADDON_Destroy
constexpr auto kBackBound = std::chrono::seconds(3);   // cancelled calls return at once

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The unregisters and the test's marks, in the order the host saw them.
std::vector<std::string> StopSteps(const std::vector<Event>& events) {
  std::vector<std::string> steps;
  for (const Event& e : events) {
    if (e.kind == Event::Kind::AddonUnregister) steps.emplace_back("XBMC_unregister_me");
    if (e.kind == Event::Kind::PvrUnregister) steps.emplace_back("PVR_unregister_me");
    if (e.kind == Event::Kind::Marker) steps.push_back(e.text);
  }
  return steps;
}

std::size_t Count(const std::vector<Event>& events, Event::Kind kind) {
  std::size_t count = 0;
  for (const Event& e : events) count += e.kind == kind ? 1 : 0;
  return count;
}

TEST_F(AddonTest, StopCancelsTheCallsInFlightWhichComeBackWithTheirError) {
  ASSERT_EQ(ADDON_STATUS_OK, Start());
  const unsigned int channelId =
      static_cast<unsigned int>(service->GetLineup().groups.at(0).channels.at(0).id);
  // Every request from now on stalls, the logout at the stop too.
  service->InjectFault(Fault::Stall, 1000);

  std::atomic<int> guideErrors{0};
  std::atomic<int> missingUrls{0};
  std::vector<std::thread> calls;
  std::vector<Clock::time_point> returned(2 * kCallsOfEachKind);
  for (int i = 0; i < kCallsOfEachKind; ++i) {
    calls.emplace_back([&, i] {
      hostkit::Collector collector;
      const PVR_CHANNEL channel = testsupport::ChannelRecord(channelId);
      if (Table().GetEPGForChannel(collector.Handle(), channel, testsupport::kToday,
                                   testsupport::kToday + 3600) == PVR_ERROR_SERVER_ERROR &&
          collector.epg.empty())
        ++guideErrors;
      returned[2 * i] = Clock::now();
    });
    calls.emplace_back([&, i] {
      if (Table().GetLiveStreamURL(testsupport::ChannelRecord(channelId)) == nullptr) ++missingUrls;
      returned[2 * i + 1] = Clock::now();
    });
  }
  const auto waiting = Clock::now() + std::chrono::seconds(10);
  while ((service->CountRequests("epg") < kCallsOfEachKind ||
          service->CountRequests("get_url") < kCallsOfEachKind) &&
         Clock::now() < waiting)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(static_cast<std::size_t>(kCallsOfEachKind), service->CountRequests("epg"));
  ASSERT_EQ(static_cast<std::size_t>(kCallsOfEachKind), service->CountRequests("get_url"));

  const Clock::time_point stopping = Clock::now();
  Stop();
  const Clock::duration stopTook = Clock::now() - stopping;
  for (std::thread& call : calls) call.join();
  Clock::time_point lastBack = stopping;
  for (const Clock::time_point at : returned) lastBack = std::max(lastBack, at);

  std::cerr << "[stop] ADDON_Destroy took " << Seconds(stopTook) << " s; the last call was back "
            << Seconds(lastBack - stopping) << " s after the stop began\n";
  EXPECT_LT(stopTook, kStopBound);
  EXPECT_LT(lastBack - stopping, kBackBound);
  EXPECT_EQ(kCallsOfEachKind, guideErrors.load());
  EXPECT_EQ(kCallsOfEachKind, missingUrls.load());
  EXPECT_EQ(1u, service->CountRequests("logout"));

  // Stopped: a call answers its error without asking the service.
  service->ClearFaults();
  service->ClearRequests();
  Guide(channelId, testsupport::kToday, testsupport::kToday + 3600, PVR_ERROR_SERVER_ERROR);
  EXPECT_EQ("(null)", StreamUrl(channelId));
  EXPECT_TRUE(service->Requests().empty());
}

// Whatever keeps the calls waiting, the host may unload the add-on as soon as ADDON_Destroy
// returns: nothing may be left to happen after it.
TEST_F(AddonTest, StopWithCallsInFlightUnregistersBothHelpersAndLogsOutBeforeReturning) {
  struct Holdup {
    const char* what;
    std::function<void(emulator::ServiceEmulator&)> apply;
  };
  const Holdup holdups[] = {
      {"the data requests stall",
       [](emulator::ServiceEmulator& s) {
         s.InjectFault(Fault::Stall, 100, "channel_list");
         s.InjectFault(Fault::Stall, 100, "epg");
       }},
      // The logout is slow too: it gives up within its own budget, but it has gone out.
      {"the service is slow",
       [](emulator::ServiceEmulator& s) { s.SetRoundTrip(std::chrono::seconds(3)); }},
  };
  service->SetRequestObserver([this](const emulator::RecordedRequest& r) {
    if (r.function == "logout") host->Mark("logout");
  });
  for (const Holdup& holdup : holdups) {
    SCOPED_TRACE(holdup.what);
    ASSERT_EQ(ADDON_STATUS_OK, Start());
    const unsigned int channelId =
        static_cast<unsigned int>(service->GetLineup().groups.at(0).channels.at(0).id);
    host->ClearEvents();
    service->ClearRequests();
    holdup.apply(*service);

    std::vector<std::thread> calls;
    for (int i = 0; i < kCallsOfEachKind; ++i) {
      calls.emplace_back([] {
        hostkit::Collector collector;
        Table().GetChannels(collector.Handle(), false);
      });
      calls.emplace_back([channelId] {
        hostkit::Collector collector;
        const PVR_CHANNEL channel = testsupport::ChannelRecord(channelId);
        Table().GetEPGForChannel(collector.Handle(), channel, testsupport::kToday,
                                 testsupport::kToday + 3600);
      });
    }
    // The threads asking for channels share one request; the others wait for it inside.
    const auto waiting = Clock::now() + std::chrono::seconds(10);
    while ((service->CountRequests("channel_list") < 1 ||
            service->CountRequests("epg") < kCallsOfEachKind) &&
           Clock::now() < waiting)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(1u, service->CountRequests("channel_list"));
    EXPECT_EQ(static_cast<std::size_t>(kCallsOfEachKind), service->CountRequests("epg"));

    Stop();
    const std::vector<std::string> atReturn = StopSteps(host->Events());
    const std::size_t logoutsAtReturn = service->CountRequests("logout");
    hardening::JoinWithin(calls, std::chrono::seconds(10), "calls cancelled by the stop");

    const std::vector<std::string> expected = {"XBMC_unregister_me", "PVR_unregister_me", "logout"};
    EXPECT_EQ(expected, atReturn);
    EXPECT_EQ(1u, logoutsAtReturn);
    service->ClearFaults();
    service->SetRoundTrip(std::chrono::microseconds(0));
  }
}

// Thread A's call logs its error and the host keeps it inside the log callback; thread B
// stops the add-on meanwhile. The add-on helper that callback came through must outlive it.
TEST_F(AddonTest, StopKeepsTheAddonHelperUntilALogCallbackInProgressReturns) {
  constexpr auto kHoldBound = std::chrono::seconds(5);
  ASSERT_EQ(ADDON_STATUS_OK, Start());
  const unsigned int channelId =
      static_cast<unsigned int>(service->GetLineup().groups.at(0).channels.at(0).id);

  std::promise<void> entered;
  std::future<void> inside = entered.get_future();
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> held{false};
  host->SetLogObserver([&](int level, const std::string&) {
    if (level != ADDON::LOG_ERROR || held.exchange(true)) return;
    entered.set_value();
    // Bounded: a stop that deadlocks still lets the test end.
    released.wait_for(kHoldBound);
    host->Mark("log callback returns");
  });
  service->InjectFault(Fault::Http500, 1, "epg");

  std::vector<std::thread> threads;
  threads.emplace_back([&] {
    Guide(channelId, testsupport::kToday, testsupport::kToday + 3600, PVR_ERROR_SERVER_ERROR);
  });
  const bool logging = inside.wait_for(kHoldBound) == std::future_status::ready;
  EXPECT_TRUE(logging) << "the failing call logged no error";
  if (logging) {
    threads.emplace_back([this] { Stop(); });
    // A stop that does not wait unregisters at once: give it the time to show.
    const auto until = Clock::now() + std::chrono::milliseconds(500);
    while (Count(host->Events(), Event::Kind::AddonUnregister) == 0 && Clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(0u, Count(host->Events(), Event::Kind::AddonUnregister))
        << "the add-on helper went while the host was inside its log callback";
  }
  release.set_value();
  hardening::JoinWithin(threads, std::chrono::seconds(15), "the logging call and the stop");
  host->SetLogObserver(nullptr);

  const std::vector<std::string> expected = {"log callback returns", "XBMC_unregister_me",
                                             "PVR_unregister_me"};
  EXPECT_EQ(expected, StopSteps(host->Events()));
  EXPECT_EQ(1u, service->CountRequests("logout"));
}

}  // namespace
