// SPDX-License-Identifier: GPL-2.0-or-later
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "command_line.h"
#include "emulator/service_emulator.h"
#include "version.h"

namespace {

// Written beside the target and renamed into place, so a waiting script never reads half a number.
void WritePortFile(const std::string& path, int port) {
  // Stays in the target's directory, since a rename cannot cross file systems.
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << port << '\n';
    // Forces the buffered number out, so a file that did not open or a failed write is noticed
    // here; the destructor would hide it. The enclosing block then closes the file before the
    // rename.
    if (!out.flush()) {
      throw std::runtime_error("cannot write " + temporary);
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    throw std::runtime_error("cannot write " + path);
  }
}

// Gathers what the emulator needs at construction; the rest goes through Configure. Accounts from
// the command line replace the default list rather than extend it, and without --lineup large the
// emulator keeps its own line-up.
emulator::ServiceEmulator::Options EmulatorOptions(const emulator_app::ProgramOptions& program) {
  emulator::ServiceEmulator::Options options;
  if (program.largeLineup) {
    options.lineup = emulator::LargeLineup(program.channels);
  }
  if (!program.accounts.empty()) {
    options.accounts = program.accounts;
  }
  options.now = program.now;
  return options;
}

// Runs between construction and Start, so the settings are in place before the first request.
// Values that were not given are not passed on, which leaves the emulator's own defaults standing.
void Configure(const emulator_app::ProgramOptions& program, emulator::ServiceEmulator& service) {
  service.SetRoundTrip(std::chrono::microseconds(program.roundTripMicroseconds));
  if (!program.sidName.empty()) {
    service.SetSidName(program.sidName);
  }
  service.SetGrowingSidNames(program.growingSidNames);
  if (program.sidLength) {
    service.SetSidLength(*program.sidLength);
  }
  if (program.stall) {
    service.SetStallDuration(*program.stall);
  }
  if (program.trickleInterval) {
    service.SetTrickleInterval(*program.trickleInterval);
  }
  if (program.trickleDuration) {
    service.SetTrickleDuration(*program.trickleDuration);
  }
  if (program.firstByteDelay) {
    service.SetTrickleFirstByteDelay(*program.firstByteDelay);
  }
  if (!program.redirectTarget.empty()) {
    service.SetRedirectTarget(program.redirectTarget);
  }
  if (program.redirectPort) {
    service.SetRedirectPort(*program.redirectPort);
  }
  // Injected in command-line order, the order in which the help text promises they are used.
  for (const emulator_app::PlannedFault& planned : program.faults) {
    service.InjectFault(planned.fault, planned.count, planned.function);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string program = argc > 0 ? argv[0] : "dunelo-emulator";
  emulator_app::ProgramOptions options;
  try {
    options = emulator_app::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const emulator_app::UsageError& error) {
    std::cerr << program << ": " << error.what() << " (see --help)\n";
    // Usage errors exit with 2, failures while starting or running with 1.
    return 2;
  }
  if (options.help) {
    std::cout << emulator_app::UsageText(program);
    return 0;
  }
  if (options.version) {
    std::cout << "dunelo-emulator " << DUNELO_VERSION << "\n";
    return 0;
  }

  // Blocked before any thread exists, so only sigwait below ever sees them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // New threads inherit the mask of the thread that starts them, so this must come before the
  // emulator is created.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);  // a client hanging up mid-answer must not end the server

  try {
    emulator::ServiceEmulator service(EmulatorOptions(options));
    Configure(options, service);
    // Returns the port really bound, which differs from the requested one when that was 0. The
    // port file and the line below both report this one.
    const int port = service.Start(options.port, options.bindAddress);
    if (!options.portFile.empty()) {
      WritePortFile(options.portFile, port);
    }
    // std::endl also flushes, so a program reading through a pipe sees the line before this one
    // goes to sleep.
    std::cout << "listening on " << options.bindAddress << ":" << port << std::endl;
    int received = 0;
    // Sleeps until either signal arrives. One sent during start-up has stayed pending because of
    // the block, and ends the wait at once.
    sigwait(&stopSignals, &received);
    service.Stop();
  } catch (const std::exception& error) {
    std::cerr << program << ": " << error.what() << "\n";
    return 1;
  }
  return 0;
}
