// SPDX-License-Identifier: GPL-2.0-or-later
#include "http_transport.h"

#include <strings.h>

#include <algorithm>
#include <memory>

#include "library_pin.h"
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
  CURL* handle = nullptr;
  bool sized = false;  // the answer's buffer reserved for its announced length
};

// A Content-Length lets the answer's buffer be sized once instead of growing by doubling.
void Reserve(Transfer& transfer) {
  transfer.sized = true;
  curl_off_t length = -1;
  if (curl_easy_getinfo(transfer.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK ||
      length <= 0 || static_cast<std::uint64_t>(length) > transfer.maxBytes)
    return;  // unknown, or refused later by size
  try {
    transfer.answer->reserve(static_cast<std::size_t>(length));
  } catch (...) {
    // Without the reservation the buffer just grows as the answer arrives.
  }
}

std::size_t TakeBody(char* data, std::size_t size, std::size_t count, void* context) {
  auto* transfer = static_cast<Transfer*>(context);
  const std::size_t bytes = size * count;
  transfer->lastByte = Clock::now();
  if (!transfer->sized) Reserve(*transfer);
  // Taking fewer bytes than offered makes libcurl abandon the transfer: past the bound, or
  // without the memory to keep them.
  if (bytes > transfer->maxBytes - std::min(transfer->maxBytes, transfer->answer->size())) return 0;
  try {
    transfer->answer->append(data, bytes);
  } catch (...) {
    return 0;
  }
  return bytes;
}

// Header lines and trailers are counted, so an endless stream of them ends the transfer.
std::size_t TakeHeader(char*, std::size_t size, std::size_t count, void* context) {
  auto* transfer = static_cast<Transfer*>(context);
  const std::size_t bytes = size * count;
  transfer->lastByte = Clock::now();
  transfer->headerBytes += bytes;
  return transfer->headerBytes > kMaxHeaderBytes ? 0 : bytes;
}

// libcurl's progress callback ends the transfer when its owner cancels it, or at a stall: a
// time without any byte, header bytes included. libcurl's own low-speed check counts body
// bytes only, and would take slowly arriving header lines for a stall.
int EndCancelledOrStalled(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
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
// nowhere else: the hosts as libcurl's own URL parser reads them.
bool SameHost(const std::string& a, const std::string& b) {
  const std::string hostA = HostOf(a);
  const std::string hostB = HostOf(b);
  return !hostA.empty() && hostA.size() == hostB.size() &&
         strcasecmp(hostA.c_str(), hostB.c_str()) == 0;
}

// What one hop may take: what is left of the transfer's total bound or of the call's
// deadline, whichever is less.
struct HopTime {
  long limitMs;
  bool deadlineFirst;  // the call's deadline sets it, not the total bound
};

HopTime TimeForHop(const HttpLimits& limits, Clock::time_point started, Clock::time_point hopStart,
                   Deadline deadline) {
  const long totalLeftMs = limits.totalTimeoutS * 1000 - MillisecondsBetween(started, hopStart);
  const long deadlineLeftMs =
      deadline == Deadline::max() ? totalLeftMs : MillisecondsBetween(hopStart, deadline);
  return {std::min(totalLeftMs, deadlineLeftMs), deadlineLeftMs < totalLeftMs};
}

// Every option that bounds the transfer must take: a handle left unbounded is not used.
bool SetBounds(CURL* handle, long connectMs, long timeoutMs, std::size_t maxBytes) {
  return curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, connectMs) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, timeoutMs) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes)) ==
             CURLE_OK;
}

// The Cookie header line, or none for an empty jar; false when there is no memory for it.
bool CookieHeader(const std::string& text, HeaderList& header) {
  if (text.empty()) return true;
  header.reset(curl_slist_append(nullptr, ("Cookie: " + text).c_str()));
  return header != nullptr;
}

bool SetFixedOptions(CURL* handle, Transfer* transfer, char* error) {
  return curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &TakeBody) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_WRITEDATA, transfer) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &TakeHeader) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_HEADERDATA, transfer) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &EndCancelledOrStalled) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_XFERINFODATA, transfer) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
         // A transfer that ends while its name lookup runs leaves the lookup's thread behind
         // instead of waiting for it: the system resolver's own timeout (up to 30 s per try)
         // would otherwise hold the cancelled call, the logout and the host's stop.
         curl_easy_setopt(handle, CURLOPT_QUICK_EXIT, 1L) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error) == CURLE_OK;
}

// The bounds of one hop and where it goes; the cookie header only to the service's host.
bool SetHopOptions(CURL* handle, const std::string& url, curl_slist* headers,
                   const HttpLimits& limits, const HopTime& time, std::size_t maxBytes) {
  return curl_easy_setopt(handle, CURLOPT_URL, url.c_str()) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers) == CURLE_OK &&
         SetBounds(handle, std::min(limits.connectTimeoutMs, time.limitMs), time.limitMs, maxBytes);
}

// What ended a hop: the callbacks' own reasons first, then libcurl's. libcurl reports its time
// bounds as a time-out: the connect bound (no status yet, before the hop's time was up), or
// the hop's whole-time bound.
Failure HopFailure(CURLcode result, const Transfer& transfer, long status, long hopMs,
                   const HopTime& time) {
  if (transfer.cancelledNow) return Failure::Cancelled;
  if (transfer.stalled) return Failure::Stalled;
  if (result != CURLE_OPERATION_TIMEDOUT) return FailureOf(result);
  if (status == 0 && hopMs < time.limitMs) return Failure::Unreachable;
  return time.deadlineFirst ? Failure::OutOfTime : Failure::TookTooLong;
}

// A hop that failed before its name was known may have left libcurl's lookup thread running
// in libcurl's code: the library must then stay loaded whatever the host unloads.
bool LookupFinished(CURL* handle) {
  curl_off_t lookup = 0;
  return curl_easy_getinfo(handle, CURLINFO_NAMELOOKUP_TIME_T, &lookup) == CURLE_OK && lookup > 0;
}

// One hop: its options, the transfer, and what ended it.
void PerformHop(CURL* handle, Transfer& transfer, const std::string& url, curl_slist* headers,
                const HopTime& time, const HttpLimits& limits, char* error, HttpOutcome& outcome) {
  transfer.answer->clear();
  transfer.headerBytes = 0;
  transfer.sized = false;
  transfer.lastByte = Clock::now();
  error[0] = '\0';
  outcome.status = 0;
  if (transfer.cancelled && transfer.cancelled->load()) {
    outcome.failure = Failure::Cancelled;
    return;
  }
  if (time.limitMs <= 0) {
    outcome.failure = time.deadlineFirst ? Failure::OutOfTime : Failure::TookTooLong;
    return;
  }
  if (!SetHopOptions(handle, url, headers, limits, time, transfer.maxBytes)) {
    outcome.failure = Failure::Setup;
    return;
  }
  const Clock::time_point hopStart = transfer.lastByte;
  const CURLcode result = curl_easy_perform(handle);
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &outcome.status);
  outcome.failure = HopFailure(result, transfer, outcome.status,
                               MillisecondsBetween(hopStart, Clock::now()), time);
  if (outcome.failure != Failure::None && !LookupFinished(handle)) KeepLibraryLoaded();
  if (outcome.failure != Failure::None)
    outcome.error = error[0] != '\0' ? error : curl_easy_strerror(result);
}

bool IsRedirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The redirect policy: a redirect's target is followed up to kMaxRedirects times, and only to
// http or https.
struct NextHop {
  enum class Kind { None, Follow, Refused } kind = Kind::None;
  std::string url;
  const char* refusal = "";
};

NextHop RedirectOf(CURL* handle, long status, long hop) {
  NextHop next;
  const char* location = nullptr;
  if (!IsRedirect(status) ||
      curl_easy_getinfo(handle, CURLINFO_REDIRECT_URL, &location) != CURLE_OK || !location)
    return next;
  if (hop == kMaxRedirects || !IsWebUrl(location)) {
    next.kind = NextHop::Kind::Refused;
    next.refusal =
        hop == kMaxRedirects ? "more than 10 redirects" : "a redirect to neither http nor https";
    return next;
  }
  next.kind = NextHop::Kind::Follow;
  next.url = location;
  return next;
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

HttpOutcome HttpTransport::Get(const HttpRequest& request, std::string* answer) {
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

  Transfer transfer{answer,
                    std::min(request.maxBytes, kMaxAnswerBytes),
                    std::chrono::seconds(m_limits.stallTimeoutS),
                    0,
                    Clock::time_point(),
                    false,
                    request.cancellable ? &m_cancelled : nullptr,
                    false,
                    &lease.handle->activity,
                    handle};
  char error[CURL_ERROR_SIZE] = {};
  HeaderList cookie;
  if (!CookieHeader(request.cookieHeader, cookie) || !SetFixedOptions(handle, &transfer, error) ||
      !lease.handle->activity.Watch(handle)) {
    outcome.failure = Failure::Setup;
    return outcome;
  }

  // Redirects are followed here rather than by libcurl, which withholds a custom Cookie
  // header after any change of host, port or scheme, and would send CURLOPT_COOKIE anywhere.
  std::string url = request.url;
  bool toServiceHost = true;
  for (long hop = 0;; ++hop) {
    PerformHop(handle, transfer, url, toServiceHost ? cookie.get() : nullptr,
               TimeForHop(m_limits, started, Clock::now(), request.deadline), m_limits, error,
               outcome);
    if (outcome.failure != Failure::None) break;
    const NextHop next = RedirectOf(handle, outcome.status, hop);
    if (next.kind == NextHop::Kind::None) break;
    if (next.kind == NextHop::Kind::Refused) {
      outcome.failure = Failure::TooManyRedirects;
      outcome.error = next.refusal;
      break;
    }
    toServiceHost = SameHost(next.url, request.url);
    url = next.url;
  }
  outcome.elapsedMs = MillisecondsBetween(started, Clock::now());
  outcome.bytes = answer->size();
  // Whatever was cut short, out of time or refused is no answer, however much of it came.
  if (outcome.failure != Failure::None) answer->clear();
  return outcome;
}
