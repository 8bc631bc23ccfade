#include "password_prompt.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace pvrhost {
namespace {

// Turns echo off for its lifetime and restores the terminal as it was.
class EchoOff {
 public:
  EchoOff() {
    if (tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios quiet = saved_;
    quiet.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHONL));
    quiet.c_lflag |= ICANON;
    active_ = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
  }
  ~EchoOff() {
    if (active_) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;
  bool Active() const { return active_; }

 private:
  termios saved_{};
  bool active_ = false;
};

}  // namespace

bool StdinIsTerminal() { return isatty(STDIN_FILENO) == 1; }

std::optional<std::string> PromptHidden(const std::string& prompt) {
  if (!StdinIsTerminal()) return std::nullopt;
  std::fprintf(stderr, "%s", prompt.c_str());
  std::fflush(stderr);
  std::string line;
  bool complete = false;
  {
    EchoOff echoOff;
    if (!echoOff.Active()) return std::nullopt;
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
