// SPDX-License-Identifier: GPL-2.0-or-later
#include "kodi_harness/xvfb_display.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <stdexcept>

namespace kodi_harness {
namespace {

// Closes a descriptor on every path.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { Close(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return fd_; }
  // Resetting to -1 lets the destructor run after an early close without closing a number the
  // system has since reused.
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

}  // namespace

// Launches the server and blocks until it reports its display number through a pipe; on failure
// the process is stopped before the throw.
void XvfbDisplay::Start(const std::string& binary, const std::string& logFile,
                        std::chrono::milliseconds timeout) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  Fd readEnd(fds[0]);
  Fd writeEnd(fds[1]);
  testkit::LaunchPlan plan;
  plan.argv = {binary,      "-displayfd", std::to_string(writeEnd.Get()),
               "-screen",   "0",          "1280x720x24",
               "-nolisten", "tcp",        "-noreset"};
  plan.outputFile = logFile;
  // The pipe is close-on-exec, yet the child must hold this end under the number given in argv.
  plan.keepFd = writeEnd.Get();
  process_ = testkit::ChildProcess(plan);
  // With the parent's copy closed, read returns 0 once the child's end is gone.
  writeEnd.Close();
  // Xvfb writes the display number and a newline once it accepts clients.
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd p{readEnd.Get(), POLLIN, 0};
    // Waiting in 200 ms slices lets the loop recheck the deadline and the process.
    if (::poll(&p, 1, 200) == 1) {
      char buffer[32];
      const ssize_t n = ::read(readEnd.Get(), buffer, sizeof buffer);
      if (n <= 0) {
        break;
      }
      text.append(buffer, static_cast<size_t>(n));
    }
    if (!process_.Running()) {
      break;
    }
  }
  if (text.find('\n') == std::string::npos) {
    Stop();
    throw std::runtime_error("Xvfb reported no display within " + std::to_string(timeout.count()) +
                             " ms; see " + logFile);
  }
  // stoi stops at the newline, so "99\n" gives 99.
  number_ = std::stoi(text);
}

}  // namespace kodi_harness
