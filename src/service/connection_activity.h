// SPDX-License-Identifier: GPL-2.0-or-later
// When the connections of one easy handle last received data, as the kernel knows it. libcurl
// hands header bytes to its callbacks only as whole lines, so a line that arrives a byte at a
// time looks like silence to them.
#pragma once

#include <curl/curl.h>

#include <chrono>
#include <vector>

class ConnectionActivity {
 public:
  using Clock = std::chrono::steady_clock;

  ConnectionActivity() = default;
  ConnectionActivity(const ConnectionActivity&) = delete;
  ConnectionActivity& operator=(const ConnectionActivity&) = delete;

  // Sets the socket callbacks for the handle's next transfer. A connection keeps the close
  // callback it was made with, across resets, so this object must outlive the handle.
  bool Watch(CURL* handle);
  // The latest arrival of data on any open connection of the handle, or `known` when that is
  // later or nothing can tell.
  Clock::time_point LastArrival(Clock::time_point known) const;

 private:
  static int Opened(void* self, curl_socket_t socket, curlsocktype purpose);
  static int Closed(void* self, curl_socket_t socket);

  // Only the thread that holds the handle, in libcurl's callbacks or between transfers, uses it.
  std::vector<curl_socket_t> m_sockets;
};
