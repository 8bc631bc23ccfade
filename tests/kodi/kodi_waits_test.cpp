// SPDX-License-Identifier: GPL-2.0-or-later
// Kodi never waits on the service: with logins or the logout stalling, Kodi shows its stored
// line-up, quits and unloads the add-on about as fast as with a working service, and says
// why a channel does not play. Each time is measured against the same Kodi's own figure.
#include <gtest/gtest.h>

#include <iostream>

#include "kodi_harness/pvr_rpc.h"
#include "support/emulation.h"
#include "support/kodi_messages.h"
#include "support/lineup_fixture.h"
#include "support/log_lines.h"

namespace kodi_test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using ms = std::chrono::milliseconds;

constexpr int kConnected = 5;  // PVR_CONNECTION_STATE_CONNECTED
// Beyond the add-on's 20 s without a byte, so only a cancelled wait ends sooner; short enough
// that the emulator's threads held by stalls come free during the test.
constexpr auto kStall = 25s;
constexpr auto kQuitMargin = 3s;    // over Kodi's own quit
constexpr auto kLineupMargin = 5s;  // over the line-up's showing with a working service
constexpr auto kUnloadBound = 3s;   // disabling the add-on

class KodiWaitsTest : public KodiLineupTest {
 protected:
  // Kodi's start up to its JSON-RPC answer plus the wait for the stored line-up.
  ms StartAndTimeLineup(const std::string& when) {
    kodi->Start();
    const Clock::time_point shown = Clock::now();
    ExpectLineupWithin(60s, when);
    return kodi->LastStartDuration() + MillisecondsSince(shown);
  }
  void WaitConnected() {
    ASSERT_TRUE(ReachesConnectionState(kConnected, 20s))
        << "the add-on never reported its connection";
  }
  void WaitForLogins(std::size_t count) {
    ASSERT_TRUE(kodi->WaitUntil([&] { return service->CountRequests("login") >= count; }, 20s))
        << "the add-on did not log in";
  }
  // A stop cancels the login in flight, which then ends unanswered and, as nobody waits for it
  // any more, says nothing else: up to then the add-on had asked the service for nothing else.
  void ExpectLoginCancelledQuietly(const std::string& when) {
    const std::string log = kodi->ReadKodiLog();
    EXPECT_FALSE(AddonLines(log, kAddonId, "debug", {": login: no answer"}).empty())
        << when << ", the login in flight did not end";
    const std::vector<std::string> errors = AddonLines(log, kAddonId, "error");
    EXPECT_TRUE(errors.empty()) << when << ", the add-on logged an error (" << errors.size()
                                << "), the first: " << (errors.empty() ? "" : errors.front());
  }
  void Figure(const std::string& what, ms took, ms baseline, const std::string& baselineName) {
    RecordProperty(what + "_ms", static_cast<int>(took.count()));
    std::cerr << "[kodi] " << what << ": " << took.count() << " ms (" << baselineName << ": "
              << baseline.count() << " ms)\n";
  }
};

TEST_F(KodiWaitsTest, StartQuitAndDisableNeverWaitOnAStallingService) {
  if (const std::string emulated = Emulation(); !emulated.empty()) {
    GTEST_SKIP()
        << "its times against Kodi's own mean nothing under an emulator, where Kodi's own vary by "
           "tens of seconds: "
        << emulated;
  }
  StartService();
  service->SetStallDuration(kStall);
  StartKodi(KodiOptions());
  EnableAndCheckLineup();
  if (HasFatalFailure()) return;

  // With a working service: the stored line-up at a start, and the quit.
  kodi->Stop();
  const ms healthyLineup = StartAndTimeLineup("a start with a working service");
  ASSERT_NO_FATAL_FAILURE(WaitConnected());
  const ms healthyQuit = TimedQuit();

  // Logins stall: the stored line-up shows as fast; a channel does not play, and says why.
  service->InjectFault(emulator::Fault::Stall, 1000, "login");
  const std::size_t loginsBefore = service->CountRequests("login");
  const ms stalledLineup = StartAndTimeLineup("a start while logins stall");
  ASSERT_NO_FATAL_FAILURE(WaitForLogins(loginsBefore + 1));
  Json::Value open;
  open["item"]["channelid"] = kodiIds.begin()->second;
  kodi->Call("Player.Open", open);
  const std::vector<std::string> cannotPlay = {"Cannot play: Dunelo.TV is unreachable"};
  EXPECT_TRUE(
      kodi->WaitUntil([&] { return QueuedNotifications(kodi->ReadKodiLog()) == cannotPlay; }, 10s))
      << "playing a channel while the service is down said nothing of the add-on's";
  // The login is still in flight when Kodi quits.
  const ms quitDuringLogin = TimedQuit();
  ExpectLoginCancelledQuietly("quit while the login stalls");

  // Disabled while the login stalls. Kodi 20 and 21 themselves crash or hang when the add-on
  // is switched or Kodi quits while the PVR manager is still starting, so each step waits for
  // the line-up first.
  const std::size_t loginsAsked = service->CountRequests("login");
  kodi->Start();
  ASSERT_NO_FATAL_FAILURE(WaitForLogins(loginsAsked + 1));
  ExpectLineupWithin(30s, "a start while logins stall");
  const ms stalledDisable = DisableAddon();
  ExpectLoginCancelledQuietly("disabled while the login stalls");
  kodi->Stop();

  // Kodi on its own, the add-on disabled: its quit.
  service->ClearFaults();
  kodi->Start();
  const ms aloneQuit = TimedQuit();

  // Disabled with a working service, for comparison; then the logout stalls at the quit.
  kodi->Start();
  ASSERT_TRUE(kodi_harness::EnableAddon(*kodi, kAddonId));
  ASSERT_NO_FATAL_FAILURE(WaitConnected());
  ExpectLineupWithin(30s, "the add-on enabled again");
  const ms healthyDisable = DisableAddon();
  kodi->Stop();
  kodi->Start();
  ASSERT_TRUE(kodi_harness::EnableAddon(*kodi, kAddonId));
  ASSERT_NO_FATAL_FAILURE(WaitConnected());
  ExpectLineupWithin(30s, "the add-on enabled again");
  service->InjectFault(emulator::Fault::Stall, 1000, "logout");
  const std::size_t logoutsBefore = service->CountRequests("logout");
  const ms quitDuringLogout = TimedQuit();
  EXPECT_EQ(logoutsBefore + 1, service->CountRequests("logout"));
  service->ClearFaults();
  // For the fixture's own stop, which, as any quit, waits for the line-up: Kodi 21 too aborts
  // when it quits while its PVR manager is still starting.
  kodi->Start();
  ExpectLineupWithin(30s, "a start for the last quit");

  Figure("stored_lineup_logins_stalled", stalledLineup, healthyLineup, "working service");
  Figure("quit_login_in_flight", quitDuringLogin, aloneQuit, "Kodi alone");
  Figure("quit_logout_stalled", quitDuringLogout, aloneQuit, "Kodi alone");
  Figure("quit_working_service", healthyQuit, aloneQuit, "Kodi alone");
  Figure("disable_login_stalled", stalledDisable, healthyDisable, "working service");
  EXPECT_LE(stalledLineup, healthyLineup + kLineupMargin);
  EXPECT_LE(quitDuringLogin, aloneQuit + kQuitMargin);
  EXPECT_LE(quitDuringLogout, aloneQuit + kQuitMargin);
  EXPECT_LE(stalledDisable, ms(kUnloadBound));
}

}  // namespace
}  // namespace kodi_test
