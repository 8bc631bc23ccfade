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
  std::string out;
  std::string err;
};

// `environment` changes the test's own: a value sets the variable, nullopt removes it.
ProcessResult RunProgram(const std::vector<std::string>& arguments,
                         const std::map<std::string, std::optional<std::string>>& environment,
                         std::chrono::milliseconds timeout = std::chrono::seconds(30));

}  // namespace testsupport
