// SPDX-License-Identifier: GPL-2.0-or-later
// The first channel list against hostile answers near the transport's bound, each in a
// child process of its own. The call is GetChannelsAmount, which fills the add-on's cache
// without handing the host a record: the host's copies would outweigh the add-on's.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "arguments.h"
#include "emulator/service_emulator.h"
#include "memory_watch.h"

namespace bench {

struct HostileResult {
  std::string name;
  std::size_t answerBytes = 0;  // as the emulator sent it
  int channels = 0;             // GetChannelsAmount's answer
  double seconds = 0;
  MemoryGrowth growth;  // from the start of the call to its end
};

// Serves each of HostileChannelLists(), at most `answerBytes` long, as the channel list.
std::vector<HostileResult> MeasureHostile(emulator::ServiceEmulator& service,
                                          std::size_t answerBytes);

// The child's side: "--child hostile --proxy URL".
int HostileChild(const Arguments& arguments);

}  // namespace bench
