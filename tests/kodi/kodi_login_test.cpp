// SPDX-License-Identifier: GPL-2.0-or-later
// pvr.dunelo in a real Kodi when no session or no line-up comes about at first: each cause is
// told once, in words that say what to do, nothing else breaks, and once a service that could
// not answer answers again Kodi shows the line-up without a restart.
#include <gtest/gtest.h>

#include <iostream>
#include <optional>

#include "kodi_harness/pvr_rpc.h"
#include "support/kodi_messages.h"
#include "support/lineup_fixture.h"
#include "support/log_lines.h"

namespace kodi_test {
namespace {

using namespace std::chrono_literals;

constexpr int kServerUnreachable = 1;  // PVR_CONNECTION_STATE_SERVER_UNREACHABLE
constexpr int kAccessDenied = 4;       // PVR_CONNECTION_STATE_ACCESS_DENIED
constexpr int kConnected = 5;          // PVR_CONNECTION_STATE_CONNECTED
const std::string kWrongPassword = "Wr0ng-Pa55word";

struct Cause {
  const char* name;
  std::string password;  // the one in the add-on's settings
  bool serviceUp;
  std::optional<emulator::Fault> loginFault;  // on every login until the service answers again
  int state;                                  // the connection state Kodi is told
  std::string words;                          // what the user is told with it
  std::string logLine;
};

void PrintTo(const Cause& cause, std::ostream* out) { *out << cause.name; }

class KodiLoginTest : public KodiLineupTest, public ::testing::WithParamInterface<Cause> {};

TEST_P(KodiLoginTest, IsToldOnceInItsOwnWordsAndBreaksNothing) {
  const Cause& cause = GetParam();
  StartService();
  const int port = service->Port();
  if (cause.loginFault) service->InjectFault(*cause.loginFault, 1000, "login");
  kodi_harness::KodiSessionOptions options = KodiOptions(cause.password);
  if (!cause.serviceUp) service->Stop();  // the proxy's port then refuses connections
  StartKodi(options);
  ASSERT_TRUE(kodi_harness::EnableAddon(*kodi, kAddonId));

  EXPECT_TRUE(ReachesConnectionState(cause.state, 20s))
      << "the add-on did not report connection state " << cause.state;
  ASSERT_TRUE(kodi->WaitForLogLine("PVR Manager: Started", KodiWait(20s)));
  // A service that cannot answer is asked again every 5 s; its cause is logged once.
  const bool unanswered = cause.state == kServerUnreachable;
  if (unanswered) {
    EXPECT_TRUE(kodi->WaitUntil(
        [&] {
          return LinesWith(kodi->ReadKodiLog(), {"AddOnLog: " + kAddonId + ": login: "}).size() >=
                 2;
        },
        15s))
        << "the login was not tried again";
  }

  const std::string log = kodi->ReadKodiLog();
  EXPECT_EQ(1u,
            LinesWith(log, {"AddOnLog: " + kAddonId + ": Connection state for Kodi: ", cause.words})
                .size())
      << "Kodi was not told \"" << cause.words << "\" once with the state";
  // Kodi keeps the first "unreachable" after its start quiet: the add-on says it, once; every
  // other cause Kodi's own toast shows, which a notification of the add-on's would double.
  const std::vector<std::string> notified = QueuedNotifications(log);
  if (unanswered) {
    EXPECT_EQ(std::vector<std::string>{cause.words}, notified)
        << "the first failure to reach the service was not said once";
  } else {
    EXPECT_TRUE(notified.empty())
        << "a notification of the add-on's own doubles Kodi's connection-state toast";
  }
  EXPECT_EQ(log.find("Login to Dunelo.TV failed."), std::string::npos);
  EXPECT_EQ(1u, LinesWith(log, {"AddOnLog: " + kAddonId + ": ", cause.logLine}).size())
      << "the cause is not in Kodi's log once: " << cause.logLine;

  // Nothing else breaks: Kodi answers, holds no channels, asked nothing but the login.
  EXPECT_EQ(kodi->Call("JSONRPC.Ping").asString(), "pong");
  EXPECT_EQ(kodi_harness::CountChannels(*kodi, "alltv"), 0u);
  EXPECT_EQ(kodi_harness::CountChannels(*kodi, "allradio"), 0u);
  const std::size_t logins = service->CountRequests("login");
  if (cause.password.empty() || !cause.serviceUp) {
    EXPECT_EQ(logins, 0u);
  } else if (unanswered) {
    EXPECT_GE(logins, 2u);
  } else {
    EXPECT_EQ(logins, 1u) << "a refusal was asked again";
  }
  EXPECT_EQ(service->CountRequests("channel_list"), 0u);
  EXPECT_EQ(service->CountRequests("epg"), 0u);
  EXPECT_TRUE(kodi->Running());

  // The service answers again: the add-on's retry logs in and Kodi shows the line-up.
  if (unanswered) {
    if (cause.serviceUp) {
      service->ClearFaults();
    } else {
      service->Start(port);
    }
    expected = ExpectLineup(service->GetLineup());
    EXPECT_TRUE(ReachesConnectionState(kConnected, 15s))
        << "the add-on did not report its connection once the service answered";
    ExpectLineupWithin(30s, "once the service answered");
  }
  if (!cause.password.empty()) {
    EXPECT_EQ(kodi->ReadKodiLog().find(cause.password), std::string::npos)
        << "the password is in kodi.log";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Causes, KodiLoginTest,
    ::testing::Values(Cause{"NoPassword", "", true, std::nullopt, kAccessDenied,
                            "Enter your Dunelo.TV login in Configure",
                            "no password is set in the add-on's settings"},
                      Cause{
                          "WrongPassword", kWrongPassword, true, std::nullopt, kAccessDenied,
                          "Dunelo.TV refused the login: Wrong login or password",
                          "The service refused the login: Wrong login or password (error code 12)"},
                      Cause{"ServiceUnreachable", kPassword, false, std::nullopt,
                            kServerUnreachable, "Dunelo.TV cannot be reached",
                            "Cannot reach the service at api.dunelo.tv for the login"},
                      // A server error is no refusal, whatever its body says.
                      Cause{"LoginAnsweredHttp500", kPassword, true, emulator::Fault::Http500,
                            kServerUnreachable, "Dunelo.TV cannot be reached",
                            "The service answered the login with HTTP status 500"}),
    [](const ::testing::TestParamInfo<Cause>& info) { return std::string(info.param.name); });

class KodiLateLineupTest : public KodiLineupTest {};

// A fresh home, where Kodi has no channels of its own to show: the login works, the channel
// list does not. Once the service answers, Kodi is asked to update and shows the line-up, and
// is not asked again and again.
TEST_F(KodiLateLineupTest, AChannelListThatFailedAtTheStartIsShownOnceItArrives) {
  StartService();
  service->InjectFault(emulator::Fault::Http500, 1000, "channel_list");
  StartKodi(KodiOptions());
  expected = ExpectLineup(service->GetLineup());
  ASSERT_TRUE(kodi_harness::EnableAddon(*kodi, kAddonId));
  EXPECT_TRUE(ReachesConnectionState(kConnected, 20s)) << "the login did not work";
  ASSERT_TRUE(kodi->WaitForLogLine("PVR Manager: Started", KodiWait(20s)));
  ASSERT_FALSE(ErrorAnswerLines(kodi->ReadKodiLog(), kAddonId).empty())
      << "Kodi's channel calls at its start were not answered with an error";
  EXPECT_EQ(kodi_harness::CountChannels(*kodi, "alltv"), 0u);

  service->ClearFaults();
  ExpectLineupWithin(30s, "once the channel list could be fetched");
  // Each update from the list's arrival on; an add-on that asks again and again has Kodi
  // rewrite its channel and group tables each time.
  const auto updates = [&](const std::string& what) {
    const std::string log = kodi->ReadKodiLog();
    const std::size_t arrived = log.find("AddOnLog: " + kAddonId + ": channel_list: HTTP 200");
    return arrived == std::string::npos ? 0 : UpdateLines(log.substr(arrived), what).size();
  };
  constexpr std::size_t kMostUpdates = 2;  // one each, and room for one of Kodi's own
  EXPECT_FALSE(kodi->WaitUntil(
      [&] {
        return updates("channels") > kMostUpdates || updates("channel groups") > kMostUpdates;
      },
      5s))
      << "Kodi was asked to update again and again";
  std::cerr << "[kodi] updates after the channel list arrived: " << updates("channels")
            << " of the channels, " << updates("channel groups") << " of the groups\n";
  EXPECT_GE(updates("channels"), 1u) << "Kodi was never asked to update its channels";
  EXPECT_GE(updates("channel groups"), 1u) << "Kodi was never asked to update its groups";
}

}  // namespace
}  // namespace kodi_test
