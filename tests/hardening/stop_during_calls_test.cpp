// SPDX-License-Identifier: GPL-2.0-or-later
// The host stops the add-on while its other threads wait on a stalling service: the stop
// cancels their calls, which come back at once with their error, and returns in time; nothing
// they use is freed under them.
#include <atomic>
#include <chrono>
#include <iostream>
#include <thread>
#include <vector>

#include "support/addon_test.h"

namespace {
using Clock = std::chrono::steady_clock;
using emulator::Fault;
using testsupport::AddonTest;

constexpr int kCallsOfEachKind = 4;
constexpr auto kStopBound = std::chrono::seconds(10);  // the host's bound for ADDON_Destroy
constexpr auto kBackBound = std::chrono::seconds(3);   // cancelled calls return at once

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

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

}  // namespace
