// SPDX-License-Identifier: GPL-2.0-or-later
// An X server of its own for one Kodi: Xvfb picks a free display and reports it (-displayfd),
// so parallel tests never guess display numbers.
#pragma once

#include <chrono>
#include <string>

#include "testkit/child_process.h"

namespace kodi_harness {

class XvfbDisplay {
 public:
  XvfbDisplay() = default;
  // Starts Xvfb and waits (bounded) until it accepts clients; throws on failure.
  void Start(const std::string& binary, const std::string& logFile,
             std::chrono::milliseconds timeout = std::chrono::seconds(15));
  void Stop() { process_.Stop(std::chrono::milliseconds(3000)); }
  int Number() const { return number_; }  // the display's number, -1 before Start
  bool Running() { return process_.Running(); }

 private:
  testkit::ChildProcess process_;
  int number_ = -1;
};

}  // namespace kodi_harness
