// SPDX-License-Identifier: GPL-2.0-or-later
// The stand-in helpers opened the way an add-on opens them, with typed access
// to their functions.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "hostkit/hostkit.h"

namespace hostkit_test {

struct StandInHelpers {
  explicit StandInHelpers(const std::string& base)
      : addon(hostkit::AddonHelperPath(base), RTLD_LAZY),
        pvr(hostkit::PvrHelperPath(base), RTLD_LAZY) {}

  // The function `name` of a helper; fails the test when it is missing.
  template <typename Fn>
  static Fn Get(const hostkit::SharedLibrary& library, const char* name) {
    const auto function = library.Function<Fn>(name);
    EXPECT_NE(function, nullptr) << name;
    return function;
  }

  hostkit::SharedLibrary addon;
  hostkit::SharedLibrary pvr;
};

}  // namespace hostkit_test
