// SPDX-License-Identifier: GPL-2.0-or-later
#include "pvrhost_fixture.h"

#include <stdlib.h>

#include <stdexcept>

namespace pvrhosttest {

namespace fs = std::filesystem;

// Gives the pvrhost suites their shared surroundings, an emulator and a temporary home folder, and
// runs the program in them. GoogleTest calls SetUpTestSuite once per suite, before its tests;
// BaseEnvironment, Pvrhost and Listings rely on the pointers it fills. Tests of one suite
// therefore see the same emulator and the same home.
std::unique_ptr<emulator::ServiceEmulator> PvrhostTest::service_;
std::unique_ptr<fs::path> PvrhostTest::home_;

void PvrhostTest::SetUpTestSuite() {
  emulator::ServiceEmulator::Options options;
  options.now = kToday;
  options.accounts.emplace_back(kSecretLogin, kSecret);
  service_ = std::make_unique<emulator::ServiceEmulator>(options);
  service_->Start();
  std::string pattern = (fs::temp_directory_path() / "pvrhost-home-XXXXXX").string();
  // mkdtemp writes the name it chose over the X's, so pattern holds the real path afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  home_ = std::make_unique<fs::path>(pattern);
}

void PvrhostTest::TearDownTestSuite() {
  service_.reset();
  // With an error code, a file that cannot be removed does not throw out of the teardown.
  std::error_code ignored;
  fs::remove_all(*home_, ignored);
  home_.reset();
}

Environment PvrhostTest::BaseEnvironment() {
  return {{"http_proxy", service_->ProxyUrl()},
          {"no_proxy", ""},
          {"NO_PROXY", std::nullopt},
          {"HOME", home_->string()},
          {"XDG_DATA_HOME", (*home_ / "data").string()},
          {"COLUMNS", std::nullopt},
          {"TZ", "UTC0"},
          {"DUNELO_LOGIN", "demo"},
          {"DUNELO_PASSWORD", "demo"},
          {"PVRHOST_SETTING_LOGIN", std::nullopt},
          {"PVRHOST_SETTING_PASSWORD", std::nullopt}};
}

ProcessResult PvrhostTest::Pvrhost(std::vector<std::string> arguments, Environment changes,
                                   std::chrono::seconds timeout) {
  // The defaults go in front, so a test can pass a second --addon after this one.
  arguments.insert(arguments.begin(), {PVRHOST_PROGRAM, "--addon", PVRHOST_ADDON_DIR});
  Environment environment = BaseEnvironment();
  // A change replaces the base entry of that name and leaves the others as they are.
  for (auto& [name, value] : changes) environment[name] = value;
  ProcessResult result = testkit::RunProgram(arguments, environment, timeout);
  EXPECT_FALSE(result.timedOut);
  return result;
}

// A channel that belongs to two groups appears twice, once for each.
std::vector<emulator::Channel> PvrhostTest::Listings(bool video) {
  std::vector<emulator::Channel> listings;
  for (const auto& group : Lineup().groups) {
    for (const auto& channel : group.channels) {
      if (channel.isVideo == video) listings.push_back(channel);
    }
  }
  return listings;
}

}  // namespace pvrhosttest
