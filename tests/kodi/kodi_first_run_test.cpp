// SPDX-License-Identifier: GPL-2.0-or-later
// pvr.dunelo's first run as a person goes through it with the remote's keys: whatever the start
// (no login, a refused one, a service that cannot be reached), the add-on is enabled in its
// information dialog and, in that same dialog, Configure, a login and a password typed and OK
// bring the line-up within 10 s, with no restart. A service that cannot be reached at the start
// is said within 10 s, once.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

#include "kodi_harness/pvr_rpc.h"
#include "kodi_harness/remote.h"
#include "support/emulation.h"
#include "support/kodi_messages.h"
#include "support/lineup_fixture.h"
#include "support/log_lines.h"

namespace kodi_test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kAddonBrowserWindow = 10040;   // WINDOW_ADDON_BROWSER
constexpr int kAddonInfoWindow = 10146;      // WINDOW_DIALOG_ADDON_INFO
constexpr int kAddonSettingsWindow = 10140;  // WINDOW_DIALOG_ADDON_SETTINGS
constexpr int kKeyboardWindow = 10103;       // WINDOW_DIALOG_KEYBOARD
constexpr int kYesNoWindow = 10100;          // WINDOW_DIALOG_YES_NO
const std::string kAddonName = "Dunelo.TV PVR Client";
const std::string kUnreachableWords = "Dunelo.TV cannot be reached";

struct Start {
  const char* name;
  std::string login;  // in the add-on's settings at the start
  std::string password;
  bool serviceUp;
};

void PrintTo(const Start& start, std::ostream* out) { *out << start.name; }

class KodiFirstRunTest : public KodiLineupTest, public ::testing::WithParamInterface<Start> {
 protected:
  // Says where the focus is when a step of the walk fails.
  std::string Where() {
    const kodi_harness::GuiFocus focus = remote->Focus();
    return " (window " + std::to_string(focus.windowId) + " " + focus.window + ", focus \"" +
           focus.control + "\")";
  }
  // The focused edit control's keyboard, `text` typed, its OK. Its ASSERTs end only this
  // helper: call it in ASSERT_NO_FATAL_FAILURE.
  void Type(const std::string& setting, const std::string& text) {
    ASSERT_TRUE(remote->MoveFocusTo(setting, "Down")) << "no " << setting << Where();
    remote->Press("Select");
    ASSERT_TRUE(remote->WaitForWindowId(kKeyboardWindow, 5s)) << "no keyboard" << Where();
    remote->SendText(text);
    ASSERT_TRUE(remote->WaitForWindowId(kAddonSettingsWindow, 5s)) << "keyboard open" << Where();
  }

  std::unique_ptr<kodi_harness::Remote> remote;
};

TEST_P(KodiFirstRunTest, ALoginTypedInConfigureAfterEnablingIsUsedAtOnce) {
  if (const std::string emulated = Emulation(); !emulated.empty()) {
    GTEST_SKIP()
        << "its steps within seconds mean nothing under an emulator, where Kodi takes seconds to "
           "answer a key: "
        << emulated;
  }
  const Start& start = GetParam();
  StartService();
  const int port = service->Port();
  expected = ExpectLineup(service->GetLineup());
  kodi_harness::KodiSessionOptions options = KodiOptions(start.password);
  options.files.addonSettings[kAddonId]["login"] = start.login;
  if (!start.serviceUp) service->Stop();
  StartKodi(options);
  remote = std::make_unique<kodi_harness::Remote>(*kodi);
  // Kodi asks at its start whether to enable the add-ons it found disabled: "No".
  ASSERT_TRUE(remote->WaitForWindowId(kYesNoWindow, 10s)) << "no question at the start" << Where();
  ASSERT_TRUE(remote->MoveFocusTo("No", "Left", 2)) << Where();
  remote->Press("Select");
  ASSERT_TRUE(kodi->WaitUntil([&] { return remote->Focus().windowId != kYesNoWindow; }, 5s))
      << Where();

  // The add-on's information dialog, as My add-ons → PVR clients lists it.
  remote->ActivateWindow("addonbrowser", "addons://user/xbmc.pvrclient");
  ASSERT_TRUE(remote->WaitForWindowId(kAddonBrowserWindow, 10s)) << Where();
  ASSERT_TRUE(kodi->WaitUntil([&] { return remote->MoveFocusTo(kAddonName, "Down", 3); }, 10s))
      << Where();
  remote->Press("Select");
  ASSERT_TRUE(remote->WaitForWindowId(kAddonInfoWindow, 10s)) << Where();
  ASSERT_TRUE(remote->MoveFocusTo("Enable", "Left")) << Where();
  remote->Press("Select");
  const auto enabled = Clock::now();

  if (!start.serviceUp) {
    // Kodi keeps its first "unreachable" quiet: the add-on says it, within 10 s, once.
    const auto said = [&] {
      const std::vector<std::string> texts = QueuedNotifications(kodi->ReadKodiLog());
      return std::count(texts.begin(), texts.end(), kUnreachableWords);
    };
    EXPECT_TRUE(kodi->WaitUntil([&] { return said() > 0; }, 10s))
        << "\"" << kUnreachableWords << "\" was not said within 10 s";
    std::cerr << "[kodi] the unreachable service said after " << MillisecondsSince(enabled).count()
              << " ms\n";
    // Two more retries of the login, which say nothing more.
    EXPECT_TRUE(kodi->WaitUntil(
        [&] {
          return LinesWith(kodi->ReadKodiLog(), {"AddOnLog: " + kAddonId + ": login: "}).size() >=
                 3;
        },
        15s));
    EXPECT_EQ(1, said()) << "\"" << kUnreachableWords << "\" was said again";
  }

  // Configure in the same dialog: login and password typed, OK.
  ASSERT_TRUE(remote->MoveFocusTo("Configure", "Right")) << Where();
  remote->Press("Select");
  ASSERT_TRUE(remote->WaitForWindowId(kAddonSettingsWindow, 10s)) << Where();
  ASSERT_NO_FATAL_FAILURE(Type("Login", kLogin));
  ASSERT_NO_FATAL_FAILURE(Type("Password", kPassword));
  if (!start.serviceUp) service->Start(port);
  ASSERT_TRUE(remote->MoveFocusTo("OK", "Right", 4)) << Where();
  remote->Press("Select");
  ASSERT_TRUE(remote->WaitForWindowId(kAddonInfoWindow, 5s)) << Where();

  ExpectLineupWithin(10s, "after OK in Configure");
  EXPECT_EQ(kodi->ReadKodiLog().find(kPassword), std::string::npos) << "the password is logged";
  EXPECT_TRUE(kodi->Running());
}

INSTANTIATE_TEST_SUITE_P(Starts, KodiFirstRunTest,
                         ::testing::Values(Start{"NoLogin", "", "", true},
                                           Start{"Refused", kLogin, "Wr0ng-Pa55word", true},
                                           Start{"Unreachable", kLogin, "Wr0ng-Pa55word", false}),
                         [](const ::testing::TestParamInfo<Start>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace kodi_test
