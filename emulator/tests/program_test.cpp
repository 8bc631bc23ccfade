// SPDX-License-Identifier: GPL-2.0-or-later
// The emulator program as a script starts it: its version, its usage errors and a port
// that is taken.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "emulator/service_emulator.h"
#include "test_support.h"

namespace {

// Runs the built program through a shell and compares its exit status and printed text with what a
// calling script relies on. RunProgram collects both into one result, and the tests check usage
// cases and a port conflict against it. The port conflict is also checked inside the test process,
// where the same message has to arrive as an exception. A status of -1 stands for a program that
// could not be started or did not exit normally.
struct ProgramResult {
  int status = -1;
  std::string output;  // stdout and stderr together
};

struct PipeCloser {
  void operator()(FILE* pipe) const { pclose(pipe); }
};

// Runs the program with `arguments` (already quoted for the shell), bounded by timeout(1)
// so that a program which wrongly keeps serving cannot hold up the tests.
ProgramResult RunProgram(const std::string& arguments) {
  // The quotes keep a program path with spaces in one piece. If the time runs out, timeout itself
  // exits with 124, which matches none of the expected statuses.
  const std::string command = "timeout 10 '" EMULATOR_PROGRAM "' " + arguments + " 2>&1";
  std::unique_ptr<FILE, PipeCloser> pipe(popen(command.c_str(), "r"));
  ProgramResult result;
  if (!pipe) return result;
  std::array<char, 4096> buffer;
  for (std::size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0;)
    result.output.append(buffer.data(), n);
  // The exit status comes from pclose, so the pipe is released first; otherwise the deleter would
  // close it a second time.
  const int status = pclose(pipe.release());
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

struct UsageCase {
  const char* arguments;
  int status;
  const char* output;
};

TEST(EmulatorProgramTest, AnswersVersionAndHelpAndRefusesBadOptionsWithStatusTwo) {
  const UsageCase cases[] = {
      {"--version", 0, "dunelo-emulator " EMULATOR_VERSION "\n"},
      {"--port=x", 2, "--port needs a number from 0 to 65535, not 'x' (see --help)\n"},
      {"--verbose", 2, "unknown option '--verbose' (see --help)\n"},
      {"-- extra", 2, "unexpected argument 'extra' (see --help)\n"},
  };
  for (const UsageCase& c : cases) {
    const ProgramResult result = RunProgram(c.arguments);
    EXPECT_EQ(c.status, result.status) << c.arguments;
    const std::string expected = c.output;
    // The output must be at least as long as the expected text, or the subtraction below would
    // wrap around. Only the end is compared, so text may precede the message.
    ASSERT_GE(result.output.size(), expected.size()) << result.output;
    EXPECT_EQ(expected, result.output.substr(result.output.size() - expected.size()))
        << c.arguments;
  }
  const ProgramResult help = RunProgram("--help");
  EXPECT_EQ(0, help.status);
  EXPECT_NE(std::string::npos, help.output.find("--version")) << help.output;
}

TEST(EmulatorProgramTest, RefusesAPortThatIsAlreadyInUse) {
  emulator::ServiceEmulator first(emulator_test::SmallOptions());
  const int port = first.Start();
  const std::string taken = "127.0.0.1:" + std::to_string(port) + ": the port is already in use";

  emulator::ServiceEmulator second(emulator_test::SmallOptions());
  try {
    second.Start(port);
    // Reached only if Start returned, which means that the port was not refused.
    ADD_FAILURE() << "a second emulator listens on port " << port;
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string::npos, std::string(error.what()).find(taken)) << error.what();
  }

  const ProgramResult program = RunProgram("--port " + std::to_string(port));
  // A taken port gives status 1, which a script can tell from status 2 for wrong options.
  EXPECT_EQ(1, program.status) << program.output;
  EXPECT_NE(std::string::npos, program.output.find(taken)) << program.output;
}

}  // namespace
