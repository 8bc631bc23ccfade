// SPDX-License-Identifier: GPL-2.0-or-later
// The password prompt on a real pseudo-terminal: echo is off while it waits and back on
// afterwards, also when the user interrupts it.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>

#include "password_prompt.h"

namespace {

// Runs PromptHidden in a child process on a pseudo-terminal while the test plays the user at the
// other end. The test waits for the prompt, types or sends a signal, collects the child's status
// and then looks at the terminal's echo flag. Waiting for the prompt has to come first, or the
// input could arrive before the child has reached it. ReadUntil and WaitBounded each start this
// limit anew, so it bounds one wait and not a whole test.
constexpr auto kPatience = std::chrono::seconds(5);

bool EchoIsOn(int terminal) {
  termios settings{};
  return tcgetattr(terminal, &settings) == 0 && (settings.c_lflag & ECHO) != 0;
}

// What the terminal showed until `wanted` appeared or the patience ran out.
std::string ReadUntil(int terminal, const std::string& wanted) {
  std::string shown;
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (shown.find(wanted) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd ready{terminal, POLLIN, 0};
    // Polling in slices of 100 ms brings the loop back to its deadline check even when the
    // terminal stays silent.
    if (poll(&ready, 1, 100) <= 0) continue;
    char buffer[256];
    const ssize_t n = read(terminal, buffer, sizeof buffer);
    if (n <= 0) break;
    shown.append(buffer, static_cast<std::size_t>(n));
  }
  return shown;
}

// The child's end, or SIGKILL once the patience has run out.
int WaitBounded(pid_t child) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      // A child killed here reports SIGKILL, which no test expects, so a prompt that hangs shows
      // up as a failure and not as a stuck run.
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      break;
    }
    usleep(10000);
  }
  return status;
}

// The terminal driver turns the typed bytes 0x03 and 0x1c into SIGINT and SIGQUIT for the child;
// the other two signals are sent with kill.
struct InterruptCase {
  const char* name;
  const char* typed;  // what the user types; empty: a signal from elsewhere
  int signal;
};

TEST(PasswordPromptTest, RestoresEchoWhenInterruptedAndEndsByTheSignal) {
  const InterruptCase cases[] = {
      {"Ctrl-C", "\x03", SIGINT},
      {"Ctrl-\\", "\x1c", SIGQUIT},
      {"kill", "", SIGTERM},
      {"hangup", "", SIGHUP},
  };
  for (const InterruptCase& c : cases) {
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
      pvrhost::PromptHidden("Password: ");
      // Reached only if the prompt returns instead of ending by the signal; the plain exit then
      // fails the WIFSIGNALED check below.
      _exit(0);
    }
    ReadUntil(terminal, "Password: ");
    EXPECT_FALSE(EchoIsOn(terminal)) << c.name;
    if (*c.typed != '\0') {
      ASSERT_EQ(1, write(terminal, c.typed, 1));
    } else {
      kill(child, c.signal);
    }
    const int status = WaitBounded(child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal)
        << c.name << ": status " << status;
    EXPECT_TRUE(EchoIsOn(terminal)) << c.name;
    close(terminal);
  }
}

TEST(PasswordPromptTest, ReadsTheLineWithoutShowingItAndRestoresEcho) {
  int terminal = -1;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  ASSERT_GE(child, 0);
  if (child == 0) {
    const auto secret = pvrhost::PromptHidden("Password: ");
    // The comparison happens in the child, so its result travels as the exit status: 0 for the
    // right text, 1 for another or none.
    _exit(secret && *secret == "s3cret" ? 0 : 1);
  }
  ReadUntil(terminal, "Password: ");
  ASSERT_EQ(7, write(terminal, "s3cret\n", 7));
  const std::string shown = ReadUntil(terminal, "\n");
  const int status = WaitBounded(child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(std::string::npos, shown.find("s3cret")) << shown;
  EXPECT_TRUE(EchoIsOn(terminal));
  close(terminal);
}

}  // namespace
