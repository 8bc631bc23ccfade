// SPDX-License-Identifier: GPL-2.0-or-later
// Whether the tests run under a user-mode emulator (qemu-user through binfmt_misc) on a
// machine of another architecture, as the arm64 tests do on an amd64 machine. There Kodi runs
// several times slower and unevenly, so a test that judges Kodi's timing says it cannot.
#pragma once

#include <string>

namespace kodi_test {

// Whether a program built for `builtFor` runs on a kernel whose machine is `kernel` without an
// emulator: an arm64 kernel runs 32-bit ARM programs, an amd64 one those of i386.
bool RunsNatively(const std::string& builtFor, const std::string& kernel);

// "" natively, else what gave the emulator away, for a skip's message. Probed once.
std::string Emulation();

}  // namespace kodi_test
