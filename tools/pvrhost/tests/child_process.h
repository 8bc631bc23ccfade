// Runs a program as a child process with its own environment, stdin from
// /dev/null, and collects what it writes. Bounded in time.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct ProcessResult {
  int status = -1;  // exit status; -1 when killed or not started
  bool timedOut = false;
  long peakKilobytes = 0;  // the child's peak resident size
  std::string out;
  std::string err;
};

// `environment` changes the test's own: a value sets the variable, nullopt removes it.
// The child starts in `directory` when one is given.
ProcessResult RunProgram(const std::vector<std::string>& arguments,
                         const std::map<std::string, std::optional<std::string>>& environment,
                         std::chrono::milliseconds timeout = std::chrono::seconds(30),
                         const std::string& directory = "");

}  // namespace testsupport
