// SPDX-License-Identifier: GPL-2.0-or-later
#include "fault_plan.h"

namespace emulator {

// Keeps a queue of deviations from normal service and hands them out request by request. Add
// appends an entry with a use count, ignoring counts of zero or less, and Take uses up the first
// entry that fits the function. URLs given to KeepLooping sit beside the queue and last until
// Clear. One mutex guards queue, URLs and settings.
void FaultPlan::Add(const std::string& function, Deviation deviation, int count) {
  if (count <= 0) {
    return;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.push_back({function, std::move(deviation), count});
}

std::optional<Deviation> FaultPlan::Take(const std::string& function, const std::string& url) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Looping URLs come first and use up no queue entry.
  if (loopingUrls_.count(url) > 0) {
    return Deviation{Fault::RedirectLoop};
  }
  // With "epg" once and then "" twice queued, a "login" request passes over the first and leaves
  // one use of the second.
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->function.empty() || it->function == function) {
      // Copied before the erase below destroys the entry.
      Deviation deviation = it->deviation;
      if (--it->remaining == 0) {
        entries_.erase(it);
      }
      return deviation;
    }
  }
  return std::nullopt;
}

void FaultPlan::KeepLooping(const std::string& url) {
  std::lock_guard<std::mutex> lock(mutex_);
  loopingUrls_.insert(url);
}

// The settings survive; only queued entries and loops go.
void FaultPlan::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.clear();
  loopingUrls_.clear();
}

void FaultPlan::SetStallDuration(std::chrono::milliseconds d) {
  std::lock_guard<std::mutex> lock(mutex_);
  settings_.stall = d;
}

void FaultPlan::SetTrickleInterval(std::chrono::milliseconds d) {
  std::lock_guard<std::mutex> lock(mutex_);
  settings_.trickleInterval = d;
}

void FaultPlan::SetTrickleDuration(std::chrono::milliseconds d) {
  std::lock_guard<std::mutex> lock(mutex_);
  settings_.trickleDuration = d;
}

void FaultPlan::SetFirstByteDelay(std::chrono::milliseconds d) {
  std::lock_guard<std::mutex> lock(mutex_);
  settings_.firstByteDelay = d;
}

void FaultPlan::SetRedirectTarget(const std::string& url) {
  std::lock_guard<std::mutex> lock(mutex_);
  settings_.redirectTarget = url;
}

void FaultPlan::SetRedirectPort(int port) {
  std::lock_guard<std::mutex> lock(mutex_);
  settings_.redirectPort = port;
}

// Returns a copy, so later setter calls do not alter what a request already holds.
FaultSettings FaultPlan::Settings() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return settings_;
}

}  // namespace emulator
