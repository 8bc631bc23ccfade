// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>

#include "hostkit/hostkit.h"

namespace {

// Loads small fake add-ons to check the function table, the status codes and the errors of a
// refused load. Further tests read the host's block and properties through the raw pointers an
// add-on gets, and capture what is written to standard error.
TEST(AddonLibrary, LoadsAnAddonAndFetchesItsTable) {
  hostkit::AddonLibrary addon(FAKE_ADDON_WHOLE);
  ASSERT_NE(addon.Table().GetPVRAPIVersion, nullptr);
  EXPECT_STREQ(addon.Table().GetPVRAPIVersion(), "1.6.0");
  EXPECT_EQ(addon.Table().GetBackendName, nullptr);  // untouched slots stay zero

  hostkit::RecordingHost host;
  EXPECT_EQ(addon.Create(host.Callbacks(), host.Properties()), ADDON_STATUS_OK);
  EXPECT_EQ(addon.Create(nullptr, host.Properties()), ADDON_STATUS_PERMANENT_FAILURE);
  EXPECT_EQ(addon.GetStatus(), ADDON_STATUS_NEED_SETTINGS);
  PVRClient again{};
  addon.GetAddon(&again);
  EXPECT_EQ(again.GetPVRAPIVersion, addon.Table().GetPVRAPIVersion);
}

TEST(AddonLibrary, RefusesWhatXbmcWouldRefuse) {
  struct Case {
    const char* path;
    const char* named;
  };
  // Each case pairs a library with a text its error must contain: the missing function, or the
  // file that cannot be found.
  for (const Case& c : {Case{FAKE_ADDON_PARTIAL, "ADDON_SetSetting"},
                        Case{"/nonexistent/addon.pvr", "addon.pvr"}}) {
    try {
      hostkit::AddonLibrary addon(c.path);
      // Reached only when the constructor did not throw.
      ADD_FAILURE() << c.path << " loaded";
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos) << error.what();
    }
  }
}

TEST(RecordingHost, PropertiesCarryTheHostsPaths) {
  hostkit::RecordingHost host("/helpers");
  // The block begins with the base path pointer, so its address can be read as a pointer to a C
  // string; the fake add-on's ADDON_Create does the same.
  EXPECT_STREQ(*static_cast<const char* const*>(host.Callbacks()), "/helpers");
  host.SetProperties("/user", "/client");
  const auto* props = static_cast<const PVR_PROPERTIES*>(host.Properties());
  EXPECT_STREQ(props->strUserPath, "/user");
  EXPECT_STREQ(props->strClientPath, "/client");
}

TEST(CaptureStderr, ReturnsEverythingWrittenToDescriptorTwo) {
  const std::string captured = hostkit::CaptureStderr([] {
    std::fprintf(stderr, "buffered ");
    std::cerr << "stream ";
    (void)!write(STDERR_FILENO, "raw", 3);
  });
  EXPECT_EQ(captured, "buffered stream raw");
  // Each capture uses its own temporary file, so nothing from the first one appears here.
  EXPECT_EQ(hostkit::CaptureStderr([] {}), "");
}

}  // namespace
