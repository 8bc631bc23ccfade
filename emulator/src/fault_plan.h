#pragma once

#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <variant>

#include "emulator/service_emulator.h"

namespace emulator {

using Deviation = std::variant<Fault, Answer>;

// Faults and scripted answers waiting for requests, in the order they were
// planned, plus the parameters of the faults.
class FaultPlan {
 public:
  void Add(const std::string& function, Deviation deviation, int count);
  // The deviation for this request, if any. `url` is the request's absolute URL:
  // a URL caught in a redirect loop keeps looping.
  std::optional<Deviation> Take(const std::string& function, const std::string& url);
  void KeepLooping(const std::string& url);
  void Clear();

  void SetStallDuration(std::chrono::milliseconds d);
  void SetTrickleInterval(std::chrono::milliseconds d);
  void SetRedirectTarget(const std::string& url);
  std::chrono::milliseconds StallDuration() const;
  std::chrono::milliseconds TrickleInterval() const;
  std::string RedirectTarget() const;

 private:
  struct Entry {
    std::string function;  // "" matches every function
    Deviation deviation;
    int remaining;
  };

  mutable std::mutex mutex_;
  std::deque<Entry> entries_;
  std::set<std::string> loopingUrls_;
  std::chrono::milliseconds stall_{30000};
  std::chrono::milliseconds trickle_{1000};
  std::string redirectTarget_ = "http://elsewhere.example/landing";
};

}  // namespace emulator
