// SPDX-License-Identifier: GPL-2.0-or-later
#include "password_prompt.h"

#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace pvrhost {
namespace {

// The signals that end the program while the prompt waits: each restores the terminal
// first, then ends the program as it would have without the prompt.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// What a signal handler restores; set while echo is off. A handler may only touch
// plain static data.
termios g_savedTerminal{};
volatile std::sig_atomic_t g_echoOff = 0;

extern "C" void RestoreAndReraise(int signal) {
  if (g_echoOff != 0) {
    // TCSANOW, not TCSAFLUSH: a handler must not wait for the output to drain.
    tcsetattr(STDIN_FILENO, TCSANOW, &g_savedTerminal);
    g_echoOff = 0;
    const char newline = '\n';
    const ssize_t ignored = write(STDERR_FILENO, &newline, 1);
    (void)ignored;
  }
  // SA_RESETHAND has put the default action back; it takes effect once this returns.
  raise(signal);
}

// Turns echo off for its lifetime and restores the terminal as it was, also when one of
// kEndingSignals arrives meanwhile. The handlers it replaced are put back after.
class EchoOff {
 public:
  EchoOff() {
    if (tcgetattr(STDIN_FILENO, &g_savedTerminal) != 0) return;
    struct sigaction action {};
    action.sa_handler = RestoreAndReraise;
    sigemptyset(&action.sa_mask);
    for (int signal : kEndingSignals) sigaddset(&action.sa_mask, signal);
    action.sa_flags = SA_RESETHAND;
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
      sigaction(kEndingSignals[i], &action, &previous_[i]);
    }
    termios quiet = g_savedTerminal;
    quiet.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHONL));
    quiet.c_lflag |= ICANON;
    g_echoOff = 1;
    active_ = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
    if (!active_) {
      g_echoOff = 0;
      RestoreHandlers();
    }
  }
  ~EchoOff() {
    if (!active_) return;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_savedTerminal);
    g_echoOff = 0;
    RestoreHandlers();
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;
  bool Active() const { return active_; }

 private:
  void RestoreHandlers() {
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
      sigaction(kEndingSignals[i], &previous_[i], nullptr);
  }

  struct sigaction previous_[std::size(kEndingSignals)]{};
  bool active_ = false;
};

}  // namespace

bool StdinIsTerminal() { return isatty(STDIN_FILENO) == 1; }

std::optional<std::string> PromptHidden(const std::string& prompt) {
  if (!StdinIsTerminal()) return std::nullopt;
  std::string line;
  bool complete = false;
  {
    EchoOff echoOff;
    if (!echoOff.Active()) return std::nullopt;
    // Only now: what the user types once the prompt shows is not echoed.
    std::fprintf(stderr, "%s", prompt.c_str());
    std::fflush(stderr);
    char c = 0;
    // Byte by byte: nothing of the secret stays in a stdio buffer.
    while (read(STDIN_FILENO, &c, 1) == 1) {
      if (c == '\n') {
        complete = true;
        break;
      }
      line += c;
    }
  }
  std::fputc('\n', stderr);
  if (!complete && line.empty()) return std::nullopt;
  return line;
}

}  // namespace pvrhost
