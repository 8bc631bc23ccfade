// SPDX-License-Identifier: GPL-2.0-or-later
// Which program runs natively on which kernel, as the Kodi tests that judge Kodi's timing tell
// an emulated run from a native one.
#include <gtest/gtest.h>

#include "support/emulation.h"

namespace kodi_test {
namespace {

struct Machine {
  const char* builtFor;
  const char* kernel;
  bool native;
};

TEST(EmulationTest, TellsANativeProgramFromAnEmulatedOne) {
  const Machine cases[] = {
      {"x86_64", "x86_64", true},   {"aarch64", "aarch64", true}, {"arm", "armv7l", true},
      {"arm", "aarch64", true},     {"i386", "x86_64", true},     {"i386", "i686", true},
      {"aarch64", "x86_64", false}, {"arm", "x86_64", false},     {"x86_64", "aarch64", false},
      {"aarch64", "armv7l", false}, {"i386", "aarch64", false},   {"", "x86_64", true},
  };
  for (const Machine& m : cases) {
    EXPECT_EQ(m.native, RunsNatively(m.builtFor, m.kernel))
        << "built for \"" << m.builtFor << "\" on a kernel for " << m.kernel;
  }
}

}  // namespace
}  // namespace kodi_test
