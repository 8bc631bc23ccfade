// SPDX-License-Identifier: GPL-2.0-or-later
// What the parent reads off the emulator about a run.
#pragma once

#include <cstddef>
#include <string>

#include "emulator/service_emulator.h"

namespace bench {

// The largest body answered for `function` since the requests were last cleared.
std::size_t LargestAnswer(const emulator::ServiceEmulator& service, const std::string& function);
std::size_t AllAnswers(const emulator::ServiceEmulator& service, const std::string& function);
// The largest total of the answers to `function` that share one value of `parameter`: for
// "epg" and "cid", the answers of the largest single channel's window.
std::size_t LargestAnswerTotal(const emulator::ServiceEmulator& service,
                               const std::string& function, const std::string& parameter);

struct LineupShape {
  int channels = 0;  // distinct channels
  int groups = 0;
};
LineupShape ShapeOf(const emulator::Lineup& lineup);

}  // namespace bench
