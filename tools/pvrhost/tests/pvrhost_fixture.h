// SPDX-License-Identifier: GPL-2.0-or-later
// pvrhost as a user runs it: the program against the add-on of this build and a
// service emulator of the suite's own on loopback, reached through http_proxy.
#pragma once

#include <gtest/gtest.h>
#include <json/value.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "emulator/service_emulator.h"
#include "output_lines.h"
#include "testkit/child_process.h"

namespace pvrhosttest {

using testkit::ProcessResult;
using Environment = std::map<std::string, std::optional<std::string>>;

// 15 March 2013, 12:00 UTC: the emulator's "today".
inline constexpr int64_t kToday = 1363348800;
inline const std::string kSecretLogin = "tester";
inline const std::string kSecret = "Zq8-unique-Secret#71";
inline const std::string kFailedLogin =
    "pvr.dunelo [error notification]: Login to Dunelo.TV failed.";
inline const std::string kDidNotStart =
    "pvrhost: the add-on did not start: Login to Dunelo.TV failed. (ADDON_Create answered "
    "PERMANENT_FAILURE (6))";

class PvrhostTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();

  // A clean environment: the emulator as proxy, an empty home, UTC, the demo account.
  static Environment BaseEnvironment();
  static ProcessResult Pvrhost(std::vector<std::string> arguments, Environment changes = {},
                               std::chrono::seconds timeout = std::chrono::seconds(30));

  static const emulator::Lineup& Lineup() { return service_->GetLineup(); }
  // Every listing of the line-up of one kind, in service order, as the add-on transfers them.
  static std::vector<emulator::Channel> Listings(bool video);
  static std::filesystem::path Home() { return *home_; }

  // Takes the emulator's faults and handlers away however the test ends.
  struct ServiceReset {
    ~ServiceReset() {
      service_->ClearFaults();
      service_->ClearHandlers();
    }
  };

  static std::unique_ptr<emulator::ServiceEmulator> service_;
  static std::unique_ptr<std::filesystem::path> home_;  // removed with the suite
};

}  // namespace pvrhosttest
