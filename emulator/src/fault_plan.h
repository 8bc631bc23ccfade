// SPDX-License-Identifier: GPL-2.0-or-later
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

// How the faults behave, read as one consistent copy per request.
struct FaultSettings {
  std::chrono::milliseconds stall{30000};
  std::chrono::milliseconds trickleInterval{1000};
  std::chrono::milliseconds trickleDuration{29000};
  std::chrono::milliseconds firstByteDelay{0};
  std::string redirectTarget = "http://elsewhere.example/landing";
  int redirectPort = 8080;
};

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
  void SetTrickleDuration(std::chrono::milliseconds d);
  void SetFirstByteDelay(std::chrono::milliseconds d);
  void SetRedirectTarget(const std::string& url);
  void SetRedirectPort(int port);
  FaultSettings Settings() const;

 private:
  struct Entry {
    std::string function;  // "" matches every function
    Deviation deviation;
    int remaining;
  };

  mutable std::mutex mutex_;
  std::deque<Entry> entries_;
  std::set<std::string> loopingUrls_;
  FaultSettings settings_;
};

}  // namespace emulator
