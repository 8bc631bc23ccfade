// SPDX-License-Identifier: GPL-2.0-or-later
// The calls a host makes again and again once the catalogue is in: channels,
// groups and every group's members, all answered from memory. Run in this
// process, where the emulator's threads sit idle, so that the heap figures are
// the add-on's.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "emulator/service_emulator.h"
#include "hostkit/addon_library.h"

namespace bench {

struct CachedCall {
  std::string name;
  std::size_t records = 0;  // published by one round of the call
  double nsPerRecord = 0;   // median round
  double allocationsPerRecord = 0;
  std::size_t requests = 0;  // reaching the emulator during every round
};

struct CachedResult {
  int channels = 0;
  int groups = 0;
  std::vector<CachedCall> calls;
};

CachedResult MeasureCachedCalls(emulator::ServiceEmulator& service, hostkit::AddonLibrary& library,
                                int rounds);

}  // namespace bench
