// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace emulator {

// Lets deliberately slow answers end at once when the server stops.
class StopSignal {
 public:
  void Raise();
  void Reset();
  bool Raised() const;
  // Sleeps for `duration`; returns false early if the signal is raised.
  bool SleepFor(std::chrono::microseconds duration) const;
  // Sleeps until `deadline`, ending within microseconds of it rather than when a
  // timed wait happens to return; false early if the signal is raised.
  bool SleepUntil(std::chrono::steady_clock::time_point deadline) const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool raised_ = false;
};

}  // namespace emulator
