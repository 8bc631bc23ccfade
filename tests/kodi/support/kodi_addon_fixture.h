// SPDX-License-Identifier: GPL-2.0-or-later
// A test with the emulated service and a real Kodi 20 holding the built add-on. Kodi stops
// before the service (so that the add-on's logout can reach it), on every path; when a check
// failed, the Kodi logs are kept and their place printed.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "emulator/service_emulator.h"
#include "kodi_harness/kodi_session.h"

namespace kodi_test {

inline const std::string kAddonId = "pvr.dunelo";
inline const std::string kLogin = "kodi-tester";
inline const std::string kPassword = "S3cret-Pa55word";

// The time since `from` on the steady clock.
std::chrono::milliseconds MillisecondsSince(std::chrono::steady_clock::time_point from);

class KodiAddonTest : public ::testing::Test {
 protected:
  void SetUp() override;     // skips when Kodi or Xvfb is missing
  void TearDown() override;  // stops Kodi, judges how it stopped, keeps the logs on failure

  // The emulator on a free loopback port; the test account is kLogin/kPassword.
  void StartService(emulator::ServiceEmulator::Options options = {});
  // A Kodi session for this test: the add-on installed with `password`, http_proxy at the
  // emulator, Kodi's PVR component logging on. Not started.
  kodi_harness::KodiSessionOptions KodiOptions(const std::string& password = kPassword) const;
  void StartKodi(kodi_harness::KodiSessionOptions options);
  void RestartKodi();
  // Quits Kodi (judging how it quit), keeps its logs when a check failed, and lets it go.
  void QuitKodi();

  // A wait on Kodi bounded by `native`: five times as long under an emulator, where Kodi runs
  // about that much slower.
  static std::chrono::milliseconds KodiWait(std::chrono::milliseconds native);

  // Whether the last connection state Kodi logged for the add-on is `state` within `timeout`.
  bool ReachesConnectionState(int state, std::chrono::milliseconds timeout);

  // Disables the add-on through JSON-RPC: the time from the call to Kodi's line that the
  // instance is destroyed.
  std::chrono::milliseconds DisableAddon();
  // Quits Kodi, which must quit cleanly, and keeps the session for another start: the time the
  // quit took.
  std::chrono::milliseconds TimedQuit();

  // Unix time now.
  static int64_t Now();

  std::unique_ptr<emulator::ServiceEmulator> service;
  std::unique_ptr<kodi_harness::KodiSession> kodi;

 private:
  void StartAgain();
  void Report(const std::string& what, std::chrono::milliseconds took);
  int starts_ = 0;
  bool startFailed_ = false;
};

}  // namespace kodi_test
