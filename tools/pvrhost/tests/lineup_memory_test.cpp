// SPDX-License-Identifier: GPL-2.0-or-later
// pvrhost on a line-up of 50,000 channels needs at most twice the memory the add-on
// needs on its own: the records go out as they arrive instead of being kept.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "emulator/lineup.h"
#include "testkit/child_process.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kChannels = 50000;

// The emulator program in a process of its own, stopped with the object. A child
// started with posix_spawn shares this process's memory until it runs its program, and
// the kernel counts that towards the child's peak: this process stays small so that
// the peaks measured are the programs' own.
class EmulatorProcess {
 public:
  EmulatorProcess() {
    portFile_ = fs::temp_directory_path() / ("pvrhost-lineup-port-" + std::to_string(getpid()));
    fs::remove(portFile_);
    std::vector<std::string> words = {
        PVRHOST_EMULATOR,          "--lineup",    "large",           "--channels",
        std::to_string(kChannels), "--port-file", portFile_.string()};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) pid_ = 0;
  }
  ~EmulatorProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    fs::remove(portFile_, ignored);
  }
  EmulatorProcess(const EmulatorProcess&) = delete;
  EmulatorProcess& operator=(const EmulatorProcess&) = delete;

  // The port it listens on, once it does; nothing when it does not within 30 s.
  std::optional<int> Port() const {
    for (auto deadline = std::chrono::steady_clock::now() + 30s;
         pid_ > 0 && std::chrono::steady_clock::now() < deadline;
         std::this_thread::sleep_for(20ms)) {
      std::ifstream in(portFile_);
      int port = 0;
      if (in >> port && port > 0) return port;
    }
    return std::nullopt;
  }

 private:
  pid_t pid_ = 0;
  fs::path portFile_;
};

TEST(LineupMemoryTest, ChannelsOfFiftyThousandTakeAtMostTwiceTheAddonsOwnMemory) {
  if (PVRHOST_SANITIZED) GTEST_SKIP() << "a sanitizer's own memory would be measured";
  const EmulatorProcess service;
  const std::optional<int> port = service.Port();
  ASSERT_TRUE(port) << "the emulator did not start";
  const std::string home = fs::temp_directory_path().string();
  const std::map<std::string, std::optional<std::string>> environment = {
      {"http_proxy", "http://127.0.0.1:" + std::to_string(*port)},
      {"no_proxy", ""},
      {"NO_PROXY", std::nullopt},
      {"HOME", home},
      {"XDG_DATA_HOME", home},
      {"DUNELO_LOGIN", "demo"},
      {"DUNELO_PASSWORD", "demo"},
      {"TZ", "UTC0"}};

  // The yardstick: the same calls from a host that keeps nothing.
  const auto alone = testkit::RunProgram({PVRHOST_BARE_HOST, PVRHOST_ADDON_LIBRARY}, environment);
  ASSERT_EQ(0, alone.status) << alone.err;
  std::vector<testkit::ProcessResult> runs;
  for (const bool json : {false, true}) {
    std::vector<std::string> arguments = {PVRHOST_PROGRAM, "--addon", PVRHOST_ADDON_LIBRARY,
                                          "channels"};
    if (json) arguments.push_back("--json");
    runs.push_back(testkit::RunProgram(arguments, environment));
  }

  std::size_t tv = 0;
  for (const emulator::Channel& channel :
       emulator::DistinctChannels(emulator::LargeLineup(kChannels))) {
    tv += channel.isVideo;
  }
  for (const bool json : {false, true}) {
    const auto& host = runs[json ? 1 : 0];
    const char* form = json ? "json" : "table";
    ASSERT_EQ(0, host.status) << form << ": " << host.err;
    std::size_t lines = 0;
    for (const char c : host.out) lines += c == '\n';
    EXPECT_EQ(tv + (json ? 0 : 1), lines) << form;
    EXPECT_LE(host.peakKilobytes, 2 * alone.peakKilobytes)
        << form << ": pvrhost " << host.peakKilobytes << " KiB, the add-on alone "
        << alone.peakKilobytes << " KiB";
    std::printf("%s: pvrhost's peak %ld KiB, the add-on alone %ld KiB\n", form, host.peakKilobytes,
                alone.peakKilobytes);
  }
}

}  // namespace
