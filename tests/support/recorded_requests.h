// SPDX-License-Identifier: GPL-2.0-or-later
// What the emulated service was asked, as the tests compare it.
#pragma once

#include <string>
#include <vector>

#include "emulator/service_emulator.h"

namespace testsupport {

// The function each request named, in order.
inline std::vector<std::string> Functions(const std::vector<emulator::RecordedRequest>& requests) {
  std::vector<std::string> functions;
  for (const auto& request : requests) functions.push_back(request.function);
  return functions;
}

}  // namespace testsupport
