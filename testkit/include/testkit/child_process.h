// SPDX-License-Identifier: GPL-2.0-or-later
// Child processes for tests, benchmarks and the real-Kodi harness: each in a process group
// of its own, killed with its owner (PR_SET_PDEATHSIG) and stopped by the object that holds
// it, so that no test leaves a program running behind it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testkit {

struct LaunchPlan {
  std::vector<std::string> argv;              // argv[0]: a path, or a name looked up in PATH
  std::map<std::string, std::string> setEnv;  // added to, or replacing in, our environment
  std::vector<std::string> unsetEnv;
  std::string directory;   // where the child starts; "" = our own
  std::string outputFile;  // standard output, appended; "" = /dev/null
  // Standard error, appended; "" = the same place as standard output.
  std::string errorFile;
  bool inheritError = false;  // standard error stays ours (errorFile is then unused)
  int keepFd = -1;            // one more descriptor the child inherits
};

class ChildProcess {
 public:
  ChildProcess() = default;
  explicit ChildProcess(const LaunchPlan& plan);  // throws std::runtime_error
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;

  pid_t Pid() const { return pid_; }
  bool Running();  // reaps the child once it has exited
  bool WaitExit(std::chrono::milliseconds timeout);
  // SIGTERM to its process group, up to `grace`, then SIGKILL and reap. Idempotent.
  void Stop(std::chrono::milliseconds grace = std::chrono::milliseconds(3000));
  int ExitStatus() const { return status_; }             // waitpid status; -1 while unknown
  long PeakKilobytes() const { return peakKilobytes_; }  // resident peak, once reaped

 private:
  pid_t pid_ = -1;
  int status_ = -1;
  bool reaped_ = false;
  long peakKilobytes_ = 0;
};

struct ProcessResult {
  int status = -1;  // exit status (127: the program could not be run); -1 when killed or not forked
  bool timedOut = false;
  long peakKilobytes = 0;  // the child's peak resident size
  std::string out;
  std::string err;  // empty when the plan kept standard error ours
};

// For a failure's message: the status, whether it timed out, then what the child wrote.
std::string Describe(const ProcessResult& result);

// Runs the plan to its end, standard input from /dev/null, and collects what it writes;
// a child still running at `timeout` is killed. The plan's output files are not used.
ProcessResult RunProgram(LaunchPlan plan, std::chrono::milliseconds timeout);

// The same for the common case: `environment` changes ours (a value sets the variable,
// nullopt removes it), and the child starts in `directory` when one is given.
ProcessResult RunProgram(const std::vector<std::string>& arguments,
                         const std::map<std::string, std::optional<std::string>>& environment,
                         std::chrono::milliseconds timeout = std::chrono::seconds(30),
                         const std::string& directory = "");

}  // namespace testkit
