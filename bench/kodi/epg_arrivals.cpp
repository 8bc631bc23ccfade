// SPDX-License-Identifier: GPL-2.0-or-later
#include "epg_arrivals.h"

namespace kodi_bench {
namespace {

using Clock = std::chrono::steady_clock;

// Stamps epg requests as they arrive and later boils them down to the first and last arrival and
// two mean gaps. Add runs on the service's threads and Fill on the measuring one, so both take the
// same mutex.
double SecondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

double Mean(double sum, std::size_t count) {
  return count == 0 ? 0 : sum / static_cast<double>(count);
}

}  // namespace

void EpgArrivals::Add(const emulator::RecordedRequest& request) {
  const auto cid = request.params.find("cid");
  std::lock_guard<std::mutex> lock(mutex_);
  // The clock is read under the lock, so the times are stored in order and front and back are the
  // first and last arrival.
  arrivals_.emplace_back(Clock::now(), cid == request.params.end() ? "" : cid->second);
}

void EpgArrivals::Fill(Clock::time_point t0, GuideResult& result) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (arrivals_.empty()) return;
  result.firstEpgSeconds = SecondsBetween(t0, arrivals_.front().first);
  result.lastEpgSeconds = SecondsBetween(t0, arrivals_.back().first);
  double sameChannel = 0;
  double nextChannel = 0;
  std::size_t sameCount = 0;
  std::size_t nextCount = 0;
  for (std::size_t i = 1; i < arrivals_.size(); ++i) {
    const double gap = SecondsBetween(arrivals_[i - 1].first, arrivals_[i].first);
    // Cids 7, 7, 8 arriving at 0, 1 and 3 s give a date gap of 1 s and a channel gap of 2 s.
    if (arrivals_[i].second == arrivals_[i - 1].second) {
      sameChannel += gap;
      ++sameCount;
    } else {
      nextChannel += gap;
      ++nextCount;
    }
  }
  result.dateGapSeconds = Mean(sameChannel, sameCount);
  result.channelGapSeconds = Mean(nextChannel, nextCount);
}

}  // namespace kodi_bench
