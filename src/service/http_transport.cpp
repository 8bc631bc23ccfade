// SPDX-License-Identifier: GPL-2.0-or-later
#include "http_transport.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string_view>

#include "request_text.h"

namespace {
using Clock = std::chrono::steady_clock;
using Failure = HttpOutcome::Failure;

// Idle handles kept for reuse; more concurrent requests get handles of their own.
constexpr std::size_t kMaxIdleHandles = 8;

struct SlistFree {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, SlistFree>;

// One hop's bookkeeping, shared by the body, header and progress callbacks.
struct Transfer {
  curl_write_callback writer;
  std::string* answer;
  std::size_t maxBytes;
  Clock::duration stallBound;
  std::size_t headerBytes = 0;
  Clock::time_point lastByte;
  bool stalled = false;
  // The transport's cancellation, or null for a transfer that must go out whatever happens.
  const std::atomic<bool>* cancelled = nullptr;
  bool cancelledNow = false;
  const ConnectionActivity* connections = nullptr;
};

std::size_t TakeBody(char* data, std::size_t size, std::size_t count, void* context) {
  auto* transfer = static_cast<Transfer*>(context);
  const std::size_t bytes = size * count;
  transfer->lastByte = Clock::now();
  // Taking fewer bytes than offered makes libcurl abandon the transfer.
  if (bytes > transfer->maxBytes - std::min(transfer->maxBytes, transfer->answer->size())) return 0;
  return transfer->writer(data, size, count, transfer->answer);
}

// Header lines and trailers are counted, so an endless stream of them ends the transfer; a
// Content-Length lets the answer's buffer be sized once instead of growing by doubling.
std::size_t TakeHeader(char* line, std::size_t size, std::size_t count, void* context) {
  auto* transfer = static_cast<Transfer*>(context);
  const std::size_t bytes = size * count;
  transfer->lastByte = Clock::now();
  transfer->headerBytes += bytes;
  if (transfer->headerBytes > kMaxHeaderBytes) return 0;
  constexpr std::string_view kName = "content-length:";
  if (bytes <= kName.size() || strncasecmp(line, kName.data(), kName.size()) != 0) return bytes;
  std::size_t length = 0;
  std::size_t i = kName.size();
  while (i < bytes && (line[i] == ' ' || line[i] == '\t')) ++i;
  for (; i < bytes && std::isdigit(static_cast<unsigned char>(line[i])); ++i) {
    length = length * 10 + static_cast<std::size_t>(line[i] - '0');
    if (length > transfer->maxBytes) return bytes;  // refused later, by size
  }
  try {
    transfer->answer->reserve(length);
  } catch (...) {
    // Without the reservation the buffer just grows as the answer arrives.
  }
  return bytes;
}

// A stall is a time without any byte, header bytes included: libcurl's own low-speed check
// counts body bytes only, and would take slowly arriving header lines for a stall.
int CheckStall(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* transfer = static_cast<Transfer*>(context);
  if (transfer->cancelled && transfer->cancelled->load()) {
    transfer->cancelledNow = true;
    return 1;
  }
  if (Clock::now() - transfer->lastByte < transfer->stallBound) return 0;
  // Only after the callbacks saw nothing for the bound are the connections asked.
  transfer->lastByte = transfer->connections->LastArrival(transfer->lastByte);
  if (Clock::now() - transfer->lastByte < transfer->stallBound) return 0;
  transfer->stalled = true;
  return 1;
}

long MillisecondsBetween(Clock::time_point from, Clock::time_point to) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count());
}

// libcurl reports its time bounds as a time-out: the connect bound, or the hop's whole-time
// bound, which is the total bound or what was left before the deadline, whichever is less.
Failure TimeoutCause(long status, long hopMs, long hopLimitMs, bool limitIsDeadline) {
  if (status == 0 && hopMs < hopLimitMs) return Failure::Unreachable;
  return limitIsDeadline ? Failure::OutOfTime : Failure::TookTooLong;
}

Failure FailureOf(CURLcode code) {
  switch (code) {
    case CURLE_OK:
      return Failure::None;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
      return Failure::Unreachable;
    case CURLE_WRITE_ERROR:
    case CURLE_FILESIZE_EXCEEDED:
      return Failure::TooLarge;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
      return Failure::CutShort;
    case CURLE_TOO_MANY_REDIRECTS:
    case CURLE_UNSUPPORTED_PROTOCOL:
      return Failure::TooManyRedirects;
    default:
      return Failure::Other;
  }
}

bool IsWebUrl(const char* url) {
  return strncasecmp(url, "http://", 7) == 0 || strncasecmp(url, "https://", 8) == 0;
}

// The session cookie goes wherever the service itself is, over any port or scheme, and
// nowhere else.
bool SameHost(const std::string& a, const std::string& b) {
  const std::string hostA = HostOf(a);
  const std::string hostB = HostOf(b);
  return !hostA.empty() && hostA.size() == hostB.size() &&
         strcasecmp(hostA.c_str(), hostB.c_str()) == 0;
}

// Every option that bounds the transfer must take: a handle left unbounded is not used.
bool SetBounds(CURL* handle, long connectMs, long timeoutMs, std::size_t maxBytes) {
  return curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, connectMs) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, timeoutMs) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes)) ==
             CURLE_OK;
}

bool SetFixedOptions(CURL* handle, Transfer* transfer, char* error) {
  return curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &TakeBody) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_WRITEDATA, transfer) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &TakeHeader) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_HEADERDATA, transfer) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &CheckStall) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_XFERINFODATA, transfer) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error) == CURLE_OK;
}

bool IsRedirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}
}  // namespace

HttpTransport::HttpTransport(HttpLimits limits) : m_limits(limits) {}

HttpTransport::~HttpTransport() = default;

HttpTransport::PooledHandle::~PooledHandle() {
  if (curl) curl_easy_cleanup(curl);
}

std::unique_ptr<HttpTransport::PooledHandle> HttpTransport::Acquire() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_idle.empty()) {
      std::unique_ptr<PooledHandle> handle = std::move(m_idle.back());
      m_idle.pop_back();
      return handle;
    }
  }
  auto handle = std::make_unique<PooledHandle>();
  handle->curl = curl_easy_init();
  if (!handle->curl) return nullptr;
  return handle;
}

void HttpTransport::Release(std::unique_ptr<PooledHandle> handle) noexcept {
  // Reset drops every option but keeps the handle's open connections for the next request.
  curl_easy_reset(handle->curl);
  try {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_idle.size() < kMaxIdleHandles) m_idle.push_back(std::move(handle));
  } catch (...) {
    // Not kept: the handle and its connections close here.
  }
}

void HttpTransport::CancelAll() { m_cancelled.store(true); }

HttpOutcome HttpTransport::Get(const HttpRequest& request, curl_write_callback writer,
                               std::string* answer) {
  HttpOutcome outcome;
  answer->clear();
  const Clock::time_point started = Clock::now();
  std::unique_ptr<PooledHandle> pooled;
  try {
    pooled = Acquire();
  } catch (...) {
    // No memory for one more handle: as if libcurl had none.
  }
  if (!pooled) {
    outcome.failure = Failure::Setup;
    return outcome;
  }
  CURL* const handle = pooled->curl;
  struct Lease {
    HttpTransport* pool;
    std::unique_ptr<PooledHandle> handle;
    // The reset also drops the pointer to this frame's error buffer.
    ~Lease() { pool->Release(std::move(handle)); }
  } lease{this, std::move(pooled)};

  Transfer transfer{writer,
                    answer,
                    std::min(request.maxBytes, kMaxAnswerBytes),
                    std::chrono::seconds(m_limits.stallTimeoutS),
                    0,
                    Clock::time_point(),
                    false,
                    request.cancellable ? &m_cancelled : nullptr,
                    false,
                    &lease.handle->activity};
  char error[CURL_ERROR_SIZE] = {};
  HeaderList cookie;
  if (!request.cookieHeader.empty()) {
    cookie.reset(curl_slist_append(nullptr, ("Cookie: " + request.cookieHeader).c_str()));
    if (!cookie) {
      outcome.failure = Failure::Setup;
      return outcome;
    }
  }
  if (!SetFixedOptions(handle, &transfer, error) || !lease.handle->activity.Watch(handle)) {
    outcome.failure = Failure::Setup;
    return outcome;
  }

  // Redirects are followed here rather than by libcurl, which withholds a custom Cookie
  // header after any change of host, port or scheme, and would send CURLOPT_COOKIE anywhere.
  std::string url = request.url;
  bool toServiceHost = true;
  for (long hop = 0;; ++hop) {
    answer->clear();
    transfer.headerBytes = 0;
    error[0] = '\0';
    const Clock::time_point hopStart = Clock::now();
    transfer.lastByte = hopStart;
    const long totalLeftMs = m_limits.totalTimeoutS * 1000 - MillisecondsBetween(started, hopStart);
    const long deadlineLeftMs = request.deadline == Deadline::max()
                                    ? totalLeftMs
                                    : MillisecondsBetween(hopStart, request.deadline);
    const long hopLimitMs = std::min(totalLeftMs, deadlineLeftMs);
    if (transfer.cancelled && transfer.cancelled->load()) {
      outcome.failure = Failure::Cancelled;
      break;
    }
    if (hopLimitMs <= 0) {
      outcome.failure = deadlineLeftMs < totalLeftMs ? Failure::OutOfTime : Failure::TookTooLong;
      break;
    }
    if (curl_easy_setopt(handle, CURLOPT_URL, url.c_str()) != CURLE_OK ||
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, toServiceHost ? cookie.get() : nullptr) !=
            CURLE_OK ||
        !SetBounds(handle, std::min(m_limits.connectTimeoutMs, hopLimitMs), hopLimitMs,
                   transfer.maxBytes)) {
      outcome.failure = Failure::Setup;
      break;
    }
    const CURLcode result = curl_easy_perform(handle);
    outcome.status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &outcome.status);
    if (transfer.cancelledNow) {
      outcome.failure = Failure::Cancelled;
    } else if (transfer.stalled) {
      outcome.failure = Failure::Stalled;
    } else if (result == CURLE_OPERATION_TIMEDOUT) {
      outcome.failure = TimeoutCause(outcome.status, MillisecondsBetween(hopStart, Clock::now()),
                                     hopLimitMs, deadlineLeftMs < totalLeftMs);
    } else {
      outcome.failure = FailureOf(result);
    }
    if (outcome.failure != Failure::None) {
      outcome.error = error[0] != '\0' ? error : curl_easy_strerror(result);
      break;
    }
    const char* location = nullptr;
    if (!IsRedirect(outcome.status) ||
        curl_easy_getinfo(handle, CURLINFO_REDIRECT_URL, &location) != CURLE_OK || !location)
      break;
    if (hop == kMaxRedirects || !IsWebUrl(location)) {
      outcome.failure = Failure::TooManyRedirects;
      outcome.error =
          hop == kMaxRedirects ? "more than 10 redirects" : "a redirect to neither http nor https";
      break;
    }
    toServiceHost = SameHost(location, request.url);
    url = location;
  }
  outcome.elapsedMs = MillisecondsBetween(started, Clock::now());
  outcome.bytes = answer->size();
  // Whatever was cut short, out of time or refused is no answer, however much of it came.
  if (outcome.failure != Failure::None) answer->clear();
  return outcome;
}
