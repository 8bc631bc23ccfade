// SPDX-License-Identifier: GPL-2.0-or-later
#include "wire_reader.h"

#include <curl/curl.h>
#include <poll.h>

#include <algorithm>
#include <memory>

namespace emulator_test {
namespace {

// Sends a prepared request over a connection opened by libcurl and records each piece of the
// answer with its arrival time. ReadWire connects, hands the request to SendAll, then alternates
// between receiving and waiting until a limit, the callback or the server ends it. The socket does
// not block, so each wait is a short poll, after which the deadline is checked again.
constexpr int kPollMilliseconds = 10;

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};

bool WaitFor(CURL* easy, short events) {
  curl_socket_t socket = CURL_SOCKET_BAD;
  if (curl_easy_getinfo(easy, CURLINFO_ACTIVESOCKET, &socket) != CURLE_OK ||
      socket == CURL_SOCKET_BAD) {
    return false;
  }
  pollfd ready{socket, events, 0};
  // A poll that times out also counts as success; the callers simply try again.
  return poll(&ready, 1, kPollMilliseconds) >= 0;
}

bool SendAll(CURL* easy, const std::string& request,
             std::chrono::steady_clock::time_point deadline) {
  size_t offset = 0;
  while (offset < request.size() && std::chrono::steady_clock::now() < deadline) {
    size_t sent = 0;
    const CURLcode code =
        curl_easy_send(easy, request.data() + offset, request.size() - offset, &sent);
    if (code == CURLE_AGAIN) {
      WaitFor(easy, POLLOUT);
    } else if (code != CURLE_OK) {
      return false;
    }
    // When the socket was not ready, sent is still 0 and the same bytes are offered again.
    offset += sent;
  }
  return offset == request.size();
}

}  // namespace

WireResult ReadWire(int port, const std::string& request, const WireLimits& limits) {
  WireResult result;
  const std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";
  curl_easy_setopt(easy.get(), CURLOPT_URL, url.c_str());
  // Keeps proxy settings from the environment out of the way, so the connection goes straight to
  // the local port.
  curl_easy_setopt(easy.get(), CURLOPT_NOPROXY, "*");
  curl_easy_setopt(easy.get(), CURLOPT_CONNECT_ONLY, 1L);
  curl_easy_setopt(easy.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy.get(), CURLOPT_CONNECTTIMEOUT_MS, 2000L);
  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + limits.deadline;
  if (curl_easy_perform(easy.get()) != CURLE_OK || !SendAll(easy.get(), request, deadline)) {
    return result;
  }
  result.connected = true;
  const auto sent = std::chrono::steady_clock::now();
  char buffer[64 * 1024];
  // The limit is checked before each read, so the total may pass it by up to one buffer.
  while (result.total < limits.maxBytes && std::chrono::steady_clock::now() < deadline) {
    size_t n = 0;
    const CURLcode code = curl_easy_recv(easy.get(), buffer, sizeof buffer, &n);
    if (code == CURLE_AGAIN) {
      WaitFor(easy.get(), POLLIN);
      continue;
    }
    // Zero bytes mean an orderly end; a receive error such as a reset counts as closed by the
    // server too.
    if (code != CURLE_OK || n == 0) {
      result.closedByServer = true;
      break;
    }
    result.arrivals.push_back({std::chrono::steady_clock::now() - sent, n});
    result.total += n;
    // Only the room left is filled: with 65536 to keep and 60000 held, a read of 10000 adds 5536.
    // The inner minimum stops the subtraction from going below zero.
    result.kept.append(
        buffer, std::min(n, limits.keptBytes - std::min(limits.keptBytes, result.kept.size())));
    if (limits.goOn && !limits.goOn(result)) {
      break;
    }
  }
  result.elapsed = std::chrono::steady_clock::now() - sent;
  return result;
}

std::string ProxyGet(const std::string& pathAndQuery) {
  return "GET http://api.dunelo.tv" + pathAndQuery +
         " HTTP/1.1\r\nHost: api.dunelo.tv\r\nAccept: */*\r\n\r\n";
}

}  // namespace emulator_test
