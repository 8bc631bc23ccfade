// SPDX-License-Identifier: GPL-2.0-or-later
#include "stop_signal.h"

#include <thread>

namespace emulator {
namespace {

// Timed waits overshoot by up to a few hundred microseconds on a loaded or
// virtual machine, so the last stretch before a deadline is spun instead.
constexpr auto kSpunStretch = std::chrono::microseconds(300);

}  // namespace

void StopSignal::Raise() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    raised_ = true;
  }
  changed_.notify_all();
}

void StopSignal::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  raised_ = false;
}

bool StopSignal::Raised() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return raised_;
}

bool StopSignal::SleepUntil(std::chrono::steady_clock::time_point deadline) const {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (changed_.wait_until(lock, deadline - kSpunStretch, [this] { return raised_; })) {
      return false;
    }
  }
  while (std::chrono::steady_clock::now() < deadline) {
    if (Raised()) {
      return false;
    }
    std::this_thread::yield();
  }
  return true;
}

bool StopSignal::SleepFor(std::chrono::microseconds duration) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return !changed_.wait_for(lock, duration, [this] { return raised_; });
}

}  // namespace emulator
