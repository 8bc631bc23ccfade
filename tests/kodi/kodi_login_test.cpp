// SPDX-License-Identifier: GPL-2.0-or-later
// pvr.dunelo in a real Kodi when no session comes about: each cause is told once, in words
// that say what to do, and nothing else breaks.
#include <gtest/gtest.h>

#include "kodi_harness/pvr_rpc.h"
#include "support/kodi_addon_test.h"
#include "support/kodi_messages.h"
#include "support/log_lines.h"

namespace kodi_test {
namespace {

using namespace std::chrono_literals;

constexpr int kServerUnreachable = 1;  // PVR_CONNECTION_STATE_SERVER_UNREACHABLE
constexpr int kAccessDenied = 4;       // PVR_CONNECTION_STATE_ACCESS_DENIED
const std::string kWrongPassword = "Wr0ng-Pa55word";

struct Cause {
  const char* name;
  std::string password;  // the one in the add-on's settings
  bool serviceUp;
  int state;          // the connection state Kodi is told
  std::string words;  // what the user is told with it
  std::string logLine;
};

void PrintTo(const Cause& cause, std::ostream* out) { *out << cause.name; }

class KodiLoginTest : public KodiAddonTest, public ::testing::WithParamInterface<Cause> {};

TEST_P(KodiLoginTest, IsToldOnceInItsOwnWordsAndBreaksNothing) {
  const Cause& cause = GetParam();
  StartService();
  kodi_harness::KodiSessionOptions options = KodiOptions(cause.password);
  if (!cause.serviceUp) service->Stop();  // the proxy's port then refuses connections
  StartKodi(options);
  ASSERT_TRUE(kodi_harness::EnableAddon(*kodi, kAddonId));

  EXPECT_TRUE(ReachesConnectionState(cause.state, 20s))
      << "the add-on did not report connection state " << cause.state;
  ASSERT_TRUE(kodi->WaitForLogLine("PVR Manager: Started", 20s));
  // A service that cannot be reached is asked again every 5 s; its cause is logged once.
  if (!cause.serviceUp) {
    EXPECT_TRUE(kodi->WaitUntil(
        [&] {
          return LinesWith(kodi->ReadKodiLog(), {"AddOnLog: ", "login: no answer"}).size() >= 2;
        },
        15s));
  }

  const std::string log = kodi->ReadKodiLog();
  EXPECT_EQ(1u,
            LinesWith(log, {"AddOnLog: " + kAddonId + ": Connection state for Kodi: ", cause.words})
                .size())
      << "Kodi was not told \"" << cause.words << "\" once with the state";
  EXPECT_TRUE(QueuedNotifications(log).empty())
      << "a notification of the add-on's own doubles Kodi's connection-state toast";
  EXPECT_EQ(log.find("Login to Dunelo.TV failed."), std::string::npos);
  EXPECT_EQ(1u, LinesWith(log, {"AddOnLog: " + kAddonId + ": ", cause.logLine}).size())
      << "the cause is not in Kodi's log once: " << cause.logLine;

  // Nothing else breaks: Kodi answers, holds no channels, asked nothing but the login.
  EXPECT_EQ(kodi->Call("JSONRPC.Ping").asString(), "pong");
  EXPECT_EQ(kodi_harness::CountChannels(*kodi, "alltv"), 0u);
  EXPECT_EQ(kodi_harness::CountChannels(*kodi, "allradio"), 0u);
  EXPECT_EQ(service->CountRequests("login"), cause.password.empty() || !cause.serviceUp ? 0u : 1u);
  EXPECT_EQ(service->CountRequests("channel_list"), 0u);
  EXPECT_EQ(service->CountRequests("epg"), 0u);
  EXPECT_TRUE(kodi->Running());
  if (!cause.password.empty()) {
    EXPECT_EQ(kodi->ReadKodiLog().find(cause.password), std::string::npos)
        << "the password is in kodi.log";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Causes, KodiLoginTest,
    ::testing::Values(
        Cause{"NoPassword", "", true, kAccessDenied,
              "No Dunelo.TV login or password is set: enter both in the add-on's settings",
              "no password is set in the add-on's settings"},
        Cause{"WrongPassword", kWrongPassword, true, kAccessDenied,
              "Dunelo.TV refused the login: Wrong login or password. Check the login and "
              "password in the add-on's settings",
              "The service refused the login: Wrong login or password (error code 12)"},
        Cause{"ServiceUnreachable", kPassword, false, kServerUnreachable,
              "Dunelo.TV cannot be reached: check the network connection",
              "Cannot reach the service at api.dunelo.tv for the login"}),
    [](const ::testing::TestParamInfo<Cause>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kodi_test
