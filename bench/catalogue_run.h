// SPDX-License-Identifier: GPL-2.0-or-later
// The first channel list of a session: the add-on's GetChannels (fetch, parse,
// publish) against the bare fetch and parse, alternating, in a child process.
#pragma once

#include <cstddef>

#include "arguments.h"
#include "emulator/service_emulator.h"
#include "memory_watch.h"

namespace bench {

struct CatalogueResult {
  int channels = 0;
  int groups = 0;
  std::size_t answerBytes = 0;  // the channel list as the emulator sent it
  double addonSeconds = 0;      // medians
  double limitSeconds = 0;
  MemoryGrowth addon;  // first run; keptHeap is the add-on's cache
  MemoryGrowth limit;  // first run
};

// Runs the child against `service`, with no round trip.
CatalogueResult MeasureCatalogue(emulator::ServiceEmulator& service, int repeats);

// The child's side: "--child catalogue --proxy URL --repeats K".
int CatalogueChild(const Arguments& arguments);

}  // namespace bench
