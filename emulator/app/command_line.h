#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace emulator_app {

struct ProgramOptions {
  int port = 0;
  std::string bindAddress = "127.0.0.1";
  bool largeLineup = false;
  int channels = 5000;
  std::vector<std::pair<std::string, std::string>> accounts;  // empty: demo/demo
  int64_t now = 0;
  int64_t roundTripMicroseconds = 0;
  std::string portFile;
  bool help = false;
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws UsageError with a message fit for the user (never echoing a password).
ProgramOptions ParseCommandLine(const std::vector<std::string>& args);

std::string UsageText(const std::string& program);

}  // namespace emulator_app
