// SPDX-License-Identifier: GPL-2.0-or-later
// Starting and stopping the add-on as XBMC does.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "support/addon_fixture.h"

namespace {
using hostkit::Event;
using testsupport::AddonTest;

// Log lines and setting reads are dropped, so the expected sequences hold however much the add-on
// logs or how often it reads a setting.
std::vector<Event::Kind> Kinds(const std::vector<Event>& events) {
  std::vector<Event::Kind> kinds;
  for (const Event& e : events)
    if (e.kind != Event::Kind::Log && e.kind != Event::Kind::SettingRead) kinds.push_back(e.kind);
  return kinds;
}

class LifecycleTest : public AddonTest {};

TEST_F(LifecycleTest, StartsLoggedInAndLogsOutAfterBothHelpersAreGone) {
  // Marks each service request in the host's event list, which puts requests and helper calls into
  // one sequence. It has to be set before Start(), or the login would be missed.
  service->SetRequestObserver(
      [this](const emulator::RecordedRequest& r) { host->Mark(r.function); });
  ASSERT_EQ(ADDON_STATUS_OK, Start());
  EXPECT_EQ(1u, service->LiveSessions());
  const auto login = service->Requests().at(0);
  EXPECT_EQ("login=demo&pass=demo", login.rawQuery);
  EXPECT_FALSE(login.hasCookieHeader);

  Stop();
  EXPECT_EQ(0u, service->LiveSessions());
  // The first marker is the login, after both registrations; the second is the logout, after both
  // helpers are unregistered. Exactly two markers also means that no other request was made
  // between start and stop.
  const std::vector<Event::Kind> expected = {
      Event::Kind::AddonRegister,   Event::Kind::PvrRegister,   Event::Kind::Marker,
      Event::Kind::AddonUnregister, Event::Kind::PvrUnregister, Event::Kind::Marker};
  const auto events = host->Events();
  EXPECT_EQ(expected, Kinds(events));
  EXPECT_EQ("logout", events.back().text);
  EXPECT_EQ(1u, service->CountRequests("logout"));
  // The login went out without a cookie as there was no session yet; the logout must carry one to
  // name the session it ends.
  EXPECT_TRUE(service->Requests().back().hasCookieHeader);
}

TEST_F(LifecycleTest, RejectedLoginNotifiesOnceBeforeTeardownAndALaterStartWorks) {
  host->SetSetting("password", "wrong");
  EXPECT_EQ(ADDON_STATUS_PERMANENT_FAILURE, Start());
  const auto notifications = host->Notifications();
  ASSERT_EQ(1u, notifications.size());
  EXPECT_EQ(ADDON::QUEUE_ERROR, notifications[0].first);
  EXPECT_EQ("Login to Dunelo.TV failed.", notifications[0].second);
  // The notification stands before both unregistrations, while the add-on helper that queues it is
  // still registered. After this failed start the PVR helper goes first, the reverse of the order
  // in a normal stop.
  const std::vector<Event::Kind> expected = {Event::Kind::AddonRegister, Event::Kind::PvrRegister,
                                             Event::Kind::Notification, Event::Kind::PvrUnregister,
                                             Event::Kind::AddonUnregister};
  EXPECT_EQ(expected, Kinds(host->Events()));
  // The rejected login opened no session, so there is nothing to log out of, neither now nor in
  // the Destroy() below.
  EXPECT_EQ(0u, service->CountRequests("logout"));
  EXPECT_EQ(ADDON_STATUS_OK, Addon().GetStatus());
  Addon().Destroy();  // nothing left to tear down
  EXPECT_EQ(0u, service->CountRequests("logout"));
  // After the failed start the function table can still be called, and it answers with no
  // channels.
  EXPECT_EQ(0, Table().GetChannelsAmount());

  // Starts the same add-on again after its failure, which works only if the failed start left no
  // state behind that blocks a new one.
  host->SetSetting("password", "demo");
  EXPECT_EQ(ADDON_STATUS_OK, Start());
}

TEST_F(LifecycleTest, MissingAddonHelperLibraryFailsWithoutOpeningThePvrHelper) {
  // The host's helper folder does not exist, so loading the first helper library fails before
  // anything can be registered.
  host = std::make_unique<hostkit::RecordingHost>("/nonexistent/helpers");
  std::string errors =
      hostkit::CaptureStderr([&] { EXPECT_EQ(ADDON_STATUS_PERMANENT_FAILURE, Start()); });
  // A position of 0 means that the message begins with this text. What follows "libXBMC_addon-" in
  // the file name is left open.
  EXPECT_EQ(0u,
            errors.find("Unable to load /nonexistent/helpers/library.xbmc.addon/libXBMC_addon-"))
      << errors;
  EXPECT_EQ('\n', errors.back());
  // No registration and no unregistration of either helper, and no notification, since there is no
  // helper to send one through.
  EXPECT_TRUE(Kinds(host->Events()).empty());
  EXPECT_EQ(0u, service->Requests().size());
}

TEST_F(LifecycleTest, PvrHelperLackingItsLastSymbolUnregistersBothAndFails) {
  host = std::make_unique<hostkit::RecordingHost>(hostkit::BrokenHelperBasePath());
  std::string errors =
      hostkit::CaptureStderr([&] { EXPECT_EQ(ADDON_STATUS_PERMANENT_FAILURE, Start()); });
  EXPECT_EQ(0u, errors.find("Unable to assign function ")) << errors;
  // The message must name the missing symbol, not just say that some assignment failed.
  EXPECT_NE(std::string::npos, errors.find("PVR_transfer_channel_group_member")) << errors;
  const auto events = host->Events();
  const std::vector<Event::Kind> expected = {Event::Kind::AddonRegister, Event::Kind::PvrUnregister,
                                             Event::Kind::AddonUnregister};
  ASSERT_EQ(expected, Kinds(events));
  // The PVR helper is unregistered although it was never registered, and the host sees that call
  // come without a registration. The add-on helper had one to give back.
  EXPECT_FALSE(events[1].hadRegistration);
  EXPECT_TRUE(events[2].hadRegistration);
  EXPECT_EQ(0u, service->Requests().size());
}

TEST_F(LifecycleTest, RefusedRegistrationsFailQuietly) {
  // Here the helper library loads with all its symbols and the host then refuses the registration,
  // so nothing is written to stderr. Both helpers are still unregistered, the refused one
  // included.
  host->RefusePvrRegistration(true);
  std::string errors =
      hostkit::CaptureStderr([&] { EXPECT_EQ(ADDON_STATUS_PERMANENT_FAILURE, Start()); });
  EXPECT_EQ("", errors);
  const std::vector<Event::Kind> expected = {Event::Kind::AddonRegister, Event::Kind::PvrRegister,
                                             Event::Kind::PvrUnregister,
                                             Event::Kind::AddonUnregister};
  EXPECT_EQ(expected, Kinds(host->Events()));
}

TEST_F(LifecycleTest, AbsentSettingsLogInWithEmptyTexts) {
  host->RemoveSetting("login");
  host->RemoveSetting("password");
  EXPECT_EQ(ADDON_STATUS_PERMANENT_FAILURE, Start());
  // The missing settings go to the service as empty texts; the add-on does not refuse by itself.
  // That is why the same start succeeds once an account with empty login and password exists.
  EXPECT_EQ("login=&pass=", service->Requests().at(0).rawQuery);

  service->AddAccount("", "");
  EXPECT_EQ(ADDON_STATUS_OK, Start());
}

TEST_F(LifecycleTest, SettingsEntryPointsAcknowledgeAndChangeNothing) {
  ASSERT_EQ(ADDON_STATUS_OK, Start());
  EXPECT_FALSE(Addon().HasSettings());
  ADDON_StructSetting** settings = nullptr;
  EXPECT_EQ(0u, Addon().GetSettings(&settings));
  EXPECT_EQ(nullptr, settings);
  // The change is acknowledged but not applied: the login count below stays at 1, and the session
  // opened with the old password goes on.
  EXPECT_EQ(ADDON_STATUS_OK, Addon().SetSetting("password", "other"));
  Addon().FreeSettings();
  // This is the add-on's own entry point, unlike the fixture's Stop() further down: it leaves the
  // session alive, as the channel count shows.
  Addon().Stop();
  EXPECT_EQ(ADDON_STATUS_OK, Addon().GetStatus());
  EXPECT_EQ(1u, service->CountRequests("login"));
  EXPECT_GT(Table().GetChannelsAmount(), 0);  // the session still works

  Stop();
  Addon().Destroy();  // a second destroy does nothing
  // One logout for both calls: the fixture's Stop() has ended the session, and the second destroy
  // finds none.
  EXPECT_EQ(1u, service->CountRequests("logout"));
}

TEST(ExportsTest, OnlyTheNineEntryPointsAreExported) {
  // `-D` lists the dynamic symbols, the ones a host can look up, and `--defined-only` leaves out
  // those the library imports.
  const std::string command = "nm -D --defined-only '" + hostkit::DefaultAddonLibrary() + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  ASSERT_TRUE(pipe);
  std::vector<std::string> names;
  char line[512];
  while (fgets(line, sizeof line, pipe.get())) {
    std::string text(line);
    const auto space = text.find_last_of(' ');
    // The name runs from the last space to the last character before the line end. In "0 T abc\n"
    // the space is at 3 and the "c" at 6, so 3 characters are taken: "abc".
    names.push_back(text.substr(space + 1, text.find_last_not_of("\r\n") - space));
  }
  // Sorted by byte value, so the upper-case ADDON_ names come before "get_addon", as in the
  // expected list. Comparing whole lists makes an extra export fail as well as a missing one.
  std::sort(names.begin(), names.end());
  const std::vector<std::string> expected = {
      "ADDON_Create",      "ADDON_Destroy",   "ADDON_FreeSettings",
      "ADDON_GetSettings", "ADDON_GetStatus", "ADDON_HasSettings",
      "ADDON_SetSetting",  "ADDON_Stop",      "get_addon"};
  EXPECT_EQ(expected, names);
}
}  // namespace
