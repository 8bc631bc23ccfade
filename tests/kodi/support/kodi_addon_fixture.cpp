// SPDX-License-Identifier: GPL-2.0-or-later
#include "kodi_addon_fixture.h"

#include "emulation.h"
#include "log_lines.h"

#include <algorithm>
#include <filesystem>
#include <iostream>

namespace kodi_test {

std::chrono::milliseconds MillisecondsSince(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               from);
}

void KodiAddonTest::SetUp() {
  const kodi_harness::KodiInstallation installation = kodi_harness::FindKodiInstallation();
  if (!installation.missing.empty()) {
    GTEST_SKIP() << "no Kodi to run: " << installation.missing;
  }
  ASSERT_TRUE(std::filesystem::exists(std::string(DUNELO_KODI_ADDON_DIR) + "/addon.xml"))
      << "the add-on folder is not laid out: " << DUNELO_KODI_ADDON_DIR;
}

void KodiAddonTest::TearDown() {
  if (kodi) QuitKodi();
  service.reset();
}

void KodiAddonTest::QuitKodi() {
  if (startFailed_) {
    // The exception has said why.
  } else if (!kodi->Running()) {
    ADD_FAILURE() << "Kodi had exited by itself (wait status " << kodi->ExitStatus() << ")";
  } else {
    kodi->Stop();
    Report("stop", kodi->LastStopDuration());
    EXPECT_TRUE(kodi->StoppedCleanly())
        << "Kodi did not quit by itself with status 0 on Application.Quit (wait status "
        << kodi->ExitStatus() << ")";
  }
  if (HasFailure() || std::getenv("KODI_TEST_KEEP_LOGS") != nullptr) {
    std::cerr << "[kodi] logs kept: " << kodi->KeepLogs() << "\n";
  }
  kodi.reset();
}

void KodiAddonTest::StartService(emulator::ServiceEmulator::Options options) {
  options.accounts = {{kLogin, kPassword}};
  options.threads = 16;
  service = std::make_unique<emulator::ServiceEmulator>(std::move(options));
  service->Start();
}

kodi_harness::KodiSessionOptions KodiAddonTest::KodiOptions(const std::string& password) const {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  kodi_harness::KodiSessionOptions options;
  options.name = std::string(info->test_suite_name()) + "." + info->name();
  // A parameterised test's name has slashes; the home and the kept logs are named after it.
  std::replace(options.name.begin(), options.name.end(), '/', '.');
  options.workDir = KODI_TEST_WORK_DIR;
  options.keepLogsDir = KODI_TEST_LOG_DIR;
  options.files.addonDirs = {DUNELO_KODI_ADDON_DIR};
  options.files.addonSettings[kAddonId] = {{"login", kLogin}, {"password", password}};
  options.files.pvrComponentLog = true;
  // The guide window the checks assume; Kodi 20's defaults, said out loud.
  options.files.guiSettings["epg.pastdaystodisplay"] = "1";
  options.files.guiSettings["epg.futuredaystodisplay"] = "3";
  if (service) {
    options.env["http_proxy"] = service->ProxyUrl();
  }
  // Under an emulator Kodi starts several times slower, and its quit, which stores the guide in
  // its database first, takes tens of seconds: bounds that catch a hang and nothing more.
  if (!Emulation().empty()) {
    options.startTimeout = std::chrono::minutes(3);
    options.stopTimeout = std::chrono::minutes(2);
  }
  return options;
}

void KodiAddonTest::StartKodi(kodi_harness::KodiSessionOptions options) {
  kodi = std::make_unique<kodi_harness::KodiSession>(std::move(options));
  // Where to look should ctest kill the test on its timeout, when nothing can be kept.
  std::cerr << "[kodi] " << kodi->Installation().Name() << ", home: " << kodi->Home() << "\n";
  StartAgain();
}

void KodiAddonTest::RestartKodi() {
  kodi->Stop();
  Report("stop", kodi->LastStopDuration());
  EXPECT_TRUE(kodi->StoppedCleanly()) << "Kodi did not quit cleanly before the restart";
  StartAgain();
}

// A start that failed ends the test with its exception; the session has stopped all by then.
void KodiAddonTest::StartAgain() {
  try {
    kodi->Start();
  } catch (...) {
    startFailed_ = true;
    throw;
  }
  Report("start", kodi->LastStartDuration());
}

std::chrono::milliseconds KodiAddonTest::KodiWait(std::chrono::milliseconds native) {
  return Emulation().empty() ? native : native * 5;
}

bool KodiAddonTest::ReachesConnectionState(int state, std::chrono::milliseconds timeout) {
  return kodi->WaitUntil(
      [&] {
        const std::vector<int> states = ConnectionStates(kodi->ReadKodiLog(), kAddonId);
        return !states.empty() && states.back() == state;
      },
      KodiWait(timeout));
}

std::chrono::milliseconds KodiAddonTest::DisableAddon() {
  using namespace std::chrono_literals;
  const std::size_t before = InstanceLines(kodi->ReadKodiLog(), kAddonId, "Destroyed").size();
  const auto asked = std::chrono::steady_clock::now();
  Json::Value params;
  params["addonid"] = kAddonId;
  params["enabled"] = false;
  kodi->Call("Addons.SetAddonEnabled", params, 60s);
  EXPECT_TRUE(kodi->WaitUntil(
      [&] { return InstanceLines(kodi->ReadKodiLog(), kAddonId, "Destroyed").size() > before; },
      60s, 20ms));
  return MillisecondsSince(asked);
}

std::chrono::milliseconds KodiAddonTest::TimedQuit() {
  kodi->Stop();
  EXPECT_TRUE(kodi->StoppedCleanly()) << "Kodi did not quit cleanly";
  return kodi->LastStopDuration();
}

int64_t KodiAddonTest::Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void KodiAddonTest::Report(const std::string& what, std::chrono::milliseconds took) {
  if (what == "start") ++starts_;
  const std::string key = "kodi_" + what + "_" + std::to_string(starts_) + "_ms";
  RecordProperty(key, static_cast<int>(took.count()));
  std::cerr << "[kodi] " << what << " " << starts_ << ": " << took.count() << " ms\n";
}

}  // namespace kodi_test
