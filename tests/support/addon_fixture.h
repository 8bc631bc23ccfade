// SPDX-License-Identifier: GPL-2.0-or-later
// A test fixture that loads the add-on as XBMC does (dlopen, our stand-in helper libraries)
// and points it at an emulator of the service on loopback through http_proxy.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "emulator/service_emulator.h"
#include "hostkit/hostkit.h"

namespace testsupport {

// 15 March 2013, 12:00:00 UTC: "today" for the emulator's guide horizon.
constexpr int64_t kToday = 1363348800;

class AddonTest : public ::testing::Test {
 protected:
  // One add-on per process, as in XBMC: its globals outlive every test.
  static hostkit::AddonLibrary& Addon();
  static const PVRClient& Table() { return Addon().Table(); }

  void SetUp() override;
  void TearDown() override;

  // Options for the emulator of this test; override to change the line-up or accounts.
  virtual emulator::ServiceEmulator::Options EmulatorOptions() const;

  ADDON_STATUS Start();
  void Stop();
  // Starts the add-on, then forgets the login's request, so a test sees only its own.
  void StartAndForgetLogin();

  // One entry-point call's transfers; the call must answer `expected`.
  hostkit::Collector Channels(bool radio, PVR_ERROR expected = PVR_ERROR_NO_ERROR);
  hostkit::Collector Groups(bool radio, PVR_ERROR expected = PVR_ERROR_NO_ERROR);
  hostkit::Collector Members(const std::string& group, PVR_ERROR expected = PVR_ERROR_NO_ERROR);
  hostkit::Collector Guide(unsigned int channelId, time_t start, time_t end,
                           PVR_ERROR expected = PVR_ERROR_NO_ERROR);
  // The stream URL the add-on returns, or "(null)".
  std::string StreamUrl(unsigned int channelId);

  // The host's log lines that hold `words`, in order: of any level, or of `level` only.
  std::vector<std::string> LogLines(const std::string& words) const;
  std::vector<std::string> LogLines(int level, const std::string& words) const;
  // Has the emulator serve the guide entries of `days` (JSON objects, comma-separated) by day
  // code; a day not there gets an empty list.
  void ServeGuideDays(std::map<std::string, std::string> days);

  std::unique_ptr<emulator::ServiceEmulator> service;
  std::unique_ptr<hostkit::RecordingHost> host;
  bool started = false;
};

PVR_CHANNEL ChannelRecord(unsigned int id);
PVR_CHANNEL_GROUP GroupRecord(const std::string& name);

// A 200 answer with this JSON body, for the emulator's handlers.
emulator::Answer JsonAnswer(std::string body);

// One guide entry of an "epg" answer.
std::string GuideEntry(const std::string& title, int64_t start, int64_t end);

}  // namespace testsupport
