// SPDX-License-Identifier: GPL-2.0-or-later
#include "connection_activity.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>

namespace {
// A handle keeps a few connections (a redirect's other host, a proxy); one it no longer closes
// through us must not grow the list.
constexpr std::size_t kMaxSockets = 8;
}  // namespace

bool ConnectionActivity::Watch(CURL* handle) {
  return curl_easy_setopt(handle, CURLOPT_SOCKOPTFUNCTION, &ConnectionActivity::Opened) ==
             CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_SOCKOPTDATA, this) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_CLOSESOCKETFUNCTION, &ConnectionActivity::Closed) ==
             CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_CLOSESOCKETDATA, this) == CURLE_OK;
}

int ConnectionActivity::Opened(void* self, curl_socket_t socket, curlsocktype purpose) {
  auto& sockets = static_cast<ConnectionActivity*>(self)->m_sockets;
  if (purpose != CURLSOCKTYPE_IPCXN) return CURL_SOCKOPT_OK;
  try {
    if (sockets.size() >= kMaxSockets) sockets.erase(sockets.begin());
    sockets.push_back(socket);
  } catch (...) {
    // Unwatched, the connection's header lines count only when whole.
  }
  return CURL_SOCKOPT_OK;
}

int ConnectionActivity::Closed(void* self, curl_socket_t socket) {
  auto& sockets = static_cast<ConnectionActivity*>(self)->m_sockets;
  sockets.erase(std::remove(sockets.begin(), sockets.end(), socket), sockets.end());
  return close(socket);
}

ConnectionActivity::Clock::time_point ConnectionActivity::LastArrival(
    Clock::time_point known) const {
#ifdef TCP_INFO
  const Clock::time_point now = Clock::now();
  for (const curl_socket_t socket : m_sockets) {
    tcp_info info{};
    socklen_t size = sizeof info;
    // A kernel whose record ends before the last arrival tells nothing of it: its zeros would
    // read as data just now.
    if (getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &size) != 0 ||
        size < offsetof(tcp_info, tcpi_last_data_recv) + sizeof info.tcpi_last_data_recv)
      continue;
    known = std::max(known, now - std::chrono::milliseconds(info.tcpi_last_data_recv));
  }
#endif
  return known;
}
