#include "http_transport.h"

#include <strings.h>

#include <cctype>
#include <chrono>
#include <memory>
#include <string_view>

namespace {
// Idle handles kept for reuse; more concurrent requests get handles of their own.
constexpr std::size_t kMaxIdleHandles = 8;

struct SlistFree {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, SlistFree>;

// A Content-Length header lets the answer's buffer be sized once instead of growing by
// doubling, which would copy it several times and leave up to half of it unused.
std::size_t ReserveForContentLength(char* line, std::size_t size, std::size_t count, void* answer) {
  const std::size_t bytes = size * count;
  constexpr std::string_view kName = "content-length:";
  if (bytes <= kName.size() || strncasecmp(line, kName.data(), kName.size()) != 0) return bytes;
  std::size_t length = 0;
  std::size_t i = kName.size();
  while (i < bytes && (line[i] == ' ' || line[i] == '\t')) ++i;
  for (; i < bytes && std::isdigit(static_cast<unsigned char>(line[i])); ++i) {
    length = length * 10 + static_cast<std::size_t>(line[i] - '0');
    if (length > kMaxAnswerBytes) return bytes;  // refused later, by size
  }
  try {
    static_cast<std::string*>(answer)->reserve(length);
  } catch (...) {
    // Without the reservation the buffer just grows as the answer arrives.
  }
  return bytes;
}

using Failure = HttpOutcome::Failure;

bool AbandonedForBound(Failure failure) {
  return failure == Failure::Stalled || failure == Failure::TookTooLong ||
         failure == Failure::TooLarge;
}

// libcurl reports every bound it enforces as a time-out. Which one fired shows in how long
// the transfer ran: the connect bound fires first, before anything can stall.
Failure TimeoutCause(const HttpLimits& limits, long status, long elapsedMs) {
  if (elapsedMs >= limits.totalTimeoutS * 1000) return Failure::TookTooLong;
  if (status != 0 || elapsedMs >= limits.stallTimeoutS * 1000) return Failure::Stalled;
  return Failure::Unreachable;
}

Failure FailureOf(CURLcode code, const HttpLimits& limits, long status, long elapsedMs) {
  switch (code) {
    case CURLE_OK:
      return Failure::None;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
      return Failure::Unreachable;
    case CURLE_OPERATION_TIMEDOUT:
      return TimeoutCause(limits, status, elapsedMs);
    case CURLE_WRITE_ERROR:
    case CURLE_FILESIZE_EXCEEDED:
      return Failure::TooLarge;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
      return Failure::CutShort;
    case CURLE_TOO_MANY_REDIRECTS:
      return Failure::TooManyRedirects;
    default:
      return Failure::Other;
  }
}
}  // namespace

HttpTransport::HttpTransport(HttpLimits limits) : m_limits(limits) {}

HttpTransport::~HttpTransport() {
  for (CURL* handle : m_idle) curl_easy_cleanup(handle);
}

CURL* HttpTransport::Acquire() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_idle.empty()) {
      CURL* handle = m_idle.back();
      m_idle.pop_back();
      return handle;
    }
  }
  return curl_easy_init();
}

void HttpTransport::Release(CURL* handle) {
  // Reset drops every option but keeps the handle's open connections for the next request.
  curl_easy_reset(handle);
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_idle.size() < kMaxIdleHandles) {
      m_idle.push_back(handle);
      return;
    }
  }
  curl_easy_cleanup(handle);
}

HttpOutcome HttpTransport::Get(const std::string& url, const std::string& cookieHeader,
                               curl_write_callback writer, std::string* answer) {
  HttpOutcome outcome;
  answer->clear();
  CURL* handle = Acquire();
  if (!handle) {
    outcome.failure = Failure::NoHandle;
    return outcome;
  }
  struct Lease {
    HttpTransport* pool;
    CURL* handle;
    ~Lease() { pool->Release(handle); }
  } lease{this, handle};

  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, writer);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, answer);
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &ReserveForContentLength);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, answer);
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, m_limits.connectTimeoutMs);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, m_limits.stallTimeoutS);
  curl_easy_setopt(handle, CURLOPT_TIMEOUT, m_limits.totalTimeoutS);
  curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxAnswerBytes));
  char error[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error);

  // A custom Cookie header is withheld by libcurl after a redirect to another host, which
  // CURLOPT_COOKIE is not: the session id must not leave the service.
  HeaderList headers;
  if (!cookieHeader.empty()) {
    headers.reset(curl_slist_append(nullptr, ("Cookie: " + cookieHeader).c_str()));
    if (!headers) {
      outcome.failure = Failure::NoHandle;
      return outcome;
    }
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
  }

  const auto started = std::chrono::steady_clock::now();
  const CURLcode result = curl_easy_perform(handle);
  outcome.elapsedMs = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::steady_clock::now() - started)
                                            .count());
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &outcome.status);
  outcome.bytes = answer->size();
  outcome.failure = FailureOf(result, m_limits, outcome.status, outcome.elapsedMs);
  if (outcome.failure != Failure::None)
    outcome.error = error[0] != '\0' ? error : curl_easy_strerror(result);
  // Leave no pointer to this frame's buffer in the pooled handle.
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, nullptr);
  if (AbandonedForBound(outcome.failure)) answer->clear();
  return outcome;
}
