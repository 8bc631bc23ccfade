// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "clikit/usage_error.h"
#include "emulator/service_emulator.h"

namespace emulator_app {

struct PlannedFault {
  emulator::Fault fault;
  int count = 1;
  std::string function;  // empty: any API function
};

struct ProgramOptions {
  int port = 0;
  std::string bindAddress = "127.0.0.1";
  bool largeLineup = false;
  int channels = 5000;
  std::vector<std::pair<std::string, std::string>> accounts;  // empty: demo/demo
  int64_t now = 0;
  int64_t roundTripMicroseconds = 0;
  std::string portFile;
  std::string sidName;  // empty: the emulator's default
  bool growingSidNames = false;
  std::optional<std::size_t> sidLength;
  std::vector<PlannedFault> faults;
  std::optional<std::chrono::milliseconds> stall;
  std::optional<std::chrono::milliseconds> trickleInterval;
  std::optional<std::chrono::milliseconds> trickleDuration;
  std::optional<std::chrono::milliseconds> firstByteDelay;
  std::string redirectTarget;  // empty: the emulator's default
  std::optional<int> redirectPort;
  bool help = false;
  bool version = false;
};

using clikit::UsageError;

// The arguments after the program name, read as getopt_long reads them: "--opt value",
// "--opt=value", unambiguous prefixes of long options, "--" to end the options (the
// emulator takes no other arguments). Throws UsageError with a message fit for the
// user (never echoing a password).
ProgramOptions ParseCommandLine(const std::vector<std::string>& args);

std::string UsageText(const std::string& program);

}  // namespace emulator_app
