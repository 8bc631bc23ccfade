// SPDX-License-Identifier: GPL-2.0-or-later
// pvr.dunelo in a real Kodi 20 when the service refuses the account.
#include <gtest/gtest.h>

#include "kodi_harness/pvr_rpc.h"
#include "support/kodi_addon_test.h"
#include "support/log_lines.h"

namespace kodi_test {
namespace {

using namespace std::chrono_literals;

constexpr int kAccessDenied = 4;  // PVR_CONNECTION_STATE_ACCESS_DENIED
const std::string kWrongPassword = "Wr0ng-Pa55word";

TEST_F(KodiAddonTest, WrongPasswordIsReportedAndBreaksNothing) {
  StartService();
  StartKodi(KodiOptions(kWrongPassword));
  ASSERT_TRUE(kodi_harness::EnableAddon(*kodi, kAddonId));

  EXPECT_TRUE(kodi->WaitForLogLine("Message : 'Login to Dunelo.TV failed.'", 20s))
      << "no notification \"Login to Dunelo.TV failed.\"";
  EXPECT_TRUE(kodi->WaitUntil(
      [&] {
        const std::vector<int> states = ConnectionStates(kodi->ReadKodiLog(), kAddonId);
        return !states.empty() && states.back() == kAccessDenied;
      },
      10s))
      << "the add-on did not report PVR_CONNECTION_STATE_ACCESS_DENIED";
  ASSERT_TRUE(kodi->WaitForLogLine("PVR Manager: Started", 20s));
  const std::string log = kodi->ReadKodiLog();
  EXPECT_FALSE(LinesWith(log, {"AddOnLog: " + kAddonId + ": ", "Wrong login or password"}).empty())
      << "the add-on did not log the service's words";
  EXPECT_FALSE(
      LinesWith(log, {"queue_notification", "Error Message : 'Login to Dunelo.TV failed.'"})
          .empty())
      << "the notification is not an error notification";

  // Nothing else breaks: Kodi answers, holds no channels, asked nothing but the login.
  EXPECT_EQ(kodi->Call("JSONRPC.Ping").asString(), "pong");
  EXPECT_EQ(kodi_harness::CountChannels(*kodi, "alltv"), 0u);
  EXPECT_EQ(kodi_harness::CountChannels(*kodi, "allradio"), 0u);
  EXPECT_GE(service->CountRequests("login"), 1u);
  EXPECT_EQ(service->CountRequests("channel_list"), 0u);
  EXPECT_EQ(service->CountRequests("epg"), 0u);
  EXPECT_TRUE(kodi->Running());
  EXPECT_EQ(kodi->ReadKodiLog().find(kWrongPassword), std::string::npos)
      << "the password is in kodi.log";
}

}  // namespace
}  // namespace kodi_test
