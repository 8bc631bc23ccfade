// SPDX-License-Identifier: GPL-2.0-or-later
// HTTP GET over libcurl with a small pool of easy handles, so that connections to the
// service are reused between requests. Each handle serves one request at a time and is
// reset before it serves the next.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "connection_activity.h"
#include "http_types.h"

class HttpTransport {
 public:
  explicit HttpTransport(HttpLimits limits);
  ~HttpTransport();
  HttpTransport(const HttpTransport&) = delete;
  HttpTransport& operator=(const HttpTransport&) = delete;

  const HttpLimits& Limits() const { return m_limits; }

  // GETs the request's URL, following up to kMaxRedirects redirects itself, and keeps the
  // final answer's body in `body`, at most the request's maxBytes: a longer one ends the
  // transfer as too large. A failed transfer leaves `body` empty, however much had arrived.
  HttpOutcome Get(const HttpRequest& request, std::string* body);

  // Ends every cancellable transfer in flight (within libcurl's progress interval, about a
  // second at most) and every later one at once: whoever owns the transport is going away.
  void CancelAll();
  bool Cancelled() const { return m_cancelled.load(); }

 private:
  // An easy handle with what watches its connections, which outlives it.
  struct PooledHandle {
    ConnectionActivity activity;
    CURL* curl = nullptr;
    ~PooledHandle();
  };

  std::unique_ptr<PooledHandle> Acquire();
  void Release(std::unique_ptr<PooledHandle> handle) noexcept;

  const HttpLimits m_limits;
  std::mutex m_mutex;
  std::vector<std::unique_ptr<PooledHandle>> m_idle;  // guarded by m_mutex
  std::atomic<bool> m_cancelled{false};
};
