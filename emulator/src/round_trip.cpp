// SPDX-License-Identifier: GPL-2.0-or-later
#include "round_trip.h"

namespace emulator {

void SimulatedRoundTrip::Set(std::chrono::microseconds perRequest) {
  std::lock_guard<std::mutex> lock(mutex_);
  perRequest_ = perRequest;
}

std::chrono::microseconds SimulatedRoundTrip::DelayFor(const std::string& peer, bool apiFunction) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Peers are noted even without a delay, so connections opened before a round
  // trip is set are not charged a handshake they never made.
  const bool handshake = connectedPeers_.insert(peer).second;
  return perRequest_ * ((apiFunction ? 1 : 0) + (handshake ? 1 : 0));
}

}  // namespace emulator
