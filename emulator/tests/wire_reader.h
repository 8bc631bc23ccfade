// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace emulator_test {

// The bytes of one answer as they arrive on the socket, read through libcurl's
// connect-only mode so that nothing parses or buffers them first.
struct WireArrival {
  std::chrono::steady_clock::duration at;  // since the request was sent
  std::size_t bytes;
};

struct WireResult {
  bool connected = false;
  std::string kept;  // the first bytes, up to keptBytes
  std::size_t total = 0;
  std::vector<WireArrival> arrivals;
  bool closedByServer = false;                    // the server ended the connection
  std::chrono::steady_clock::duration elapsed{};  // until the read ended
};

struct WireLimits {
  std::size_t maxBytes = 1 << 20;  // stop reading past this many bytes
  std::chrono::milliseconds deadline{5000};
  std::size_t keptBytes = 64 << 10;
  // Called after each read; reading stops when it returns false.
  std::function<bool(const WireResult&)> goOn;
};

// Sends `request` as written to 127.0.0.1:`port` and reads until the server
// closes, a limit is reached, or `goOn` says stop.
WireResult ReadWire(int port, const std::string& request, const WireLimits& limits);

// A proxy-style GET of "http://api.dunelo.tv" + `pathAndQuery`, asking for no content coding.
std::string ProxyGet(const std::string& pathAndQuery);

}  // namespace emulator_test
