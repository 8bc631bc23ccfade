// SPDX-License-Identifier: GPL-2.0-or-later
#include "terminal_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <thread>

// Runs a program on a pseudo-terminal so that a test can wait for its output, type to it and
// collect its exit status. The constructor opens the terminal and spawns the program on it.
// WaitFor and Finish both read through ReadSome, which adds to output_, so nothing read by one is
// lost to the other. Finish sets pid_ to 0 once the program has been reaped, and the destructor
// then has nothing left to kill.
extern char** environ;

namespace testsupport {
namespace {

// Starts from the environment of this process; a change with a value sets or replaces its name and
// one without a value removes it. Entries are split at the first equals sign, so a value may
// contain more of them.
std::vector<std::string> Merged(const std::map<std::string, std::optional<std::string>>& changes) {
  std::map<std::string, std::string> merged;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const char* equals = std::strchr(*entry, '=');
    if (equals != nullptr)
      merged[std::string(static_cast<const char*>(*entry), equals)] = equals + 1;
  }
  for (const auto& [name, value] : changes) {
    if (value) {
      merged[name] = *value;
    } else {
      merged.erase(name);
    }
  }
  std::vector<std::string> lines;
  for (const auto& [name, value] : merged) lines.push_back(name + "=" + value);
  return lines;
}

// The pointers lead into the strings themselves, so the vector must stay alive and unchanged while
// they are in use. The null at the end is what posix_spawn needs to find the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

TerminalProcess::TerminalProcess(
    const std::vector<std::string>& arguments,
    const std::map<std::string, std::optional<std::string>>& environment) {
  // Close-on-exec keeps this end out of the spawned program, which should hold only the other one.
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
  const char* terminal = ptsname(master_);
  if (terminal == nullptr) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // This must come before the two duplications, which copy the descriptor it opens.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, terminal, O_RDWR | O_NOCTTY, 0);
  posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDERR_FILENO);
  std::vector<std::string> argv = arguments;
  std::vector<std::string> envp = Merged(environment);
  std::vector<char*> argvPointers = Pointers(argv);
  std::vector<char*> envpPointers = Pointers(envp);
  if (posix_spawn(&pid_, argv.front().c_str(), &actions, nullptr, argvPointers.data(),
                  envpPointers.data()) != 0) {
    // A failed spawn leaves the id unspecified; 0 makes Finish and the destructor pass over it.
    pid_ = 0;
  }
  posix_spawn_file_actions_destroy(&actions);
}

TerminalProcess::~TerminalProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

bool TerminalProcess::ReadSome(std::chrono::milliseconds timeout) {
  pollfd ready{master_, POLLIN, 0};
  if (master_ < 0 || poll(&ready, 1, static_cast<int>(timeout.count())) <= 0) return false;
  char buffer[4096];
  const ssize_t got = read(master_, buffer, sizeof buffer);
  if (got <= 0) return false;  // EIO: the program's end of the terminal is closed
  output_.append(buffer, static_cast<std::size_t>(got));
  return true;
}

bool TerminalProcess::WaitFor(const std::string& text, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (output_.find(text) == std::string::npos) {
    // The remaining time is worked out anew on each round, so a steady trickle of output cannot
    // stretch the timeout.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !ReadSome(left)) return false;
  }
  return true;
}

void TerminalProcess::Type(const std::string& text) {
  if (master_ >= 0) (void)!write(master_, text.data(), text.size());
}

int TerminalProcess::Finish(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
    // Reading while waiting keeps the program from blocking on a full terminal buffer, in which
    // case it would never exit.
    ReadSome(std::chrono::milliseconds(20));
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = 0;
      // Output written just before the exit may still be in the terminal, so it is read until
      // nothing more comes.
      while (ReadSome(std::chrono::milliseconds(20))) {
      }
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
  }
  // A timeout gives -1, as does an end by a signal. After a timeout pid_ is still set, so the
  // destructor ends the program.
  return -1;
}

}  // namespace testsupport
