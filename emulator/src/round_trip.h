// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_set>

namespace emulator {

// The network distance the emulator pretends to be away: every API request
// costs one round trip, and a client's first request on a connection one more
// for the TCP handshake. Connections are told apart by their peer address, as
// the request log does.
class SimulatedRoundTrip {
 public:
  void Set(std::chrono::microseconds perRequest);
  // How long to hold this request before answering; notes the peer as connected.
  std::chrono::microseconds DelayFor(const std::string& peer, bool apiFunction);

 private:
  std::mutex mutex_;
  std::chrono::microseconds perRequest_{0};
  std::unordered_set<std::string> connectedPeers_;
};

}  // namespace emulator
