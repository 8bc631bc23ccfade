// SPDX-License-Identifier: GPL-2.0-or-later
// When each epg request reached the service, to tell the round trips from Kodi's own pace.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "emulator/service_emulator.h"
#include "guide_in_kodi.h"

namespace kodi_bench {

class EpgArrivals {
 public:
  void Add(const emulator::RecordedRequest& request);  // from the service's threads
  // The first and last arrival after t0 and the mean gaps, into `result`.
  void Fill(std::chrono::steady_clock::time_point t0, GuideResult& result) const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<std::chrono::steady_clock::time_point, std::string>> arrivals_;  // cid
};

}  // namespace kodi_bench
