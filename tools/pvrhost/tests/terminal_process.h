// SPDX-License-Identifier: GPL-2.0-or-later
// A program run at a terminal of its own (a pseudo-terminal): what it writes is read
// from the terminal's other end, and what a user would type is written there.
// Bounded in time; the program is killed with the object.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class TerminalProcess {
 public:
  // `environment` changes the test's own, as RunProgram's does.
  TerminalProcess(const std::vector<std::string>& arguments,
                  const std::map<std::string, std::optional<std::string>>& environment);
  ~TerminalProcess();
  TerminalProcess(const TerminalProcess&) = delete;
  TerminalProcess& operator=(const TerminalProcess&) = delete;

  // Reads until `text` has appeared in all that was written so far; false on a timeout
  // or when the program is gone first.
  bool WaitFor(const std::string& text,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));
  void Type(const std::string& text);
  // Reads the rest and waits for the exit status; -1 when it did not end in time.
  int Finish(std::chrono::milliseconds timeout = std::chrono::seconds(20));
  const std::string& Output() const { return output_; }

 private:
  bool ReadSome(std::chrono::milliseconds timeout);

  int master_ = -1;
  pid_t pid_ = 0;
  std::string output_;
};

}  // namespace testsupport
