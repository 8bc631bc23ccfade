// HTTP GET over libcurl with a small pool of easy handles, so that connections to the
// service are reused between requests. Each handle serves one request at a time and is
// reset before it serves the next.
#pragma once

#include <curl/curl.h>

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

struct HttpLimits {
  long connectTimeoutMs = 10000;  // connection established within this
  long stallTimeoutS = 20;        // abandoned when nothing arrives for this long
  long totalTimeoutS = 30;        // abandoned when the whole transfer takes longer
};

// Answers beyond this are abandoned: no answer of the service comes near it.
constexpr std::size_t kMaxAnswerBytes = 16u * 1024u * 1024u;
// Header lines, trailers included, beyond this are abandoned: the service sends a few hundred bytes.
constexpr std::size_t kMaxHeaderBytes = 256u * 1024u;
constexpr long kMaxRedirects = 10;

// The moment by which a call into the service client must be over, whatever it asks.
using Deadline = std::chrono::steady_clock::time_point;

struct HttpRequest {
  std::string url;
  // Sent to the URL's host, and after a redirect only while it stays on that host.
  std::string cookieHeader;
  std::size_t maxBytes = kMaxAnswerBytes;
  Deadline deadline = Deadline::max();
};

// How one transfer ended, for the caller to name the cause of a failure.
struct HttpOutcome {
  enum class Failure {
    None,
    Setup,             // libcurl could not set up the transfer, or refused one of its bounds
    Unreachable,       // the host's name did not resolve or no connection came about
    Stalled,           // nothing arrived for the stall bound
    TookTooLong,       // the whole transfer outlasted the total bound
    OutOfTime,         // the call's deadline came first
    TooLarge,          // the answer (or its header lines) outgrew its bound
    CutShort,          // the connection ended before the answer did
    TooManyRedirects,  // or a redirect to anything but http or https
    Other,
  };
  Failure failure = Failure::None;
  std::string error;      // libcurl's words for the failure
  long status = 0;        // HTTP status of the final answer; 0 when none came
  std::size_t bytes = 0;  // body bytes received
  long elapsedMs = 0;
};

class HttpTransport {
 public:
  explicit HttpTransport(HttpLimits limits);
  ~HttpTransport();
  HttpTransport(const HttpTransport&) = delete;
  HttpTransport& operator=(const HttpTransport&) = delete;

  const HttpLimits& Limits() const { return m_limits; }

  // GETs the request's URL, following up to kMaxRedirects redirects itself, delivering the
  // final answer's body through `writer` into `answer` (its WRITEDATA). A transfer abandoned
  // for a time or size bound leaves `answer` empty; any other failure leaves what had arrived.
  HttpOutcome Get(const HttpRequest& request, curl_write_callback writer, std::string* answer);

 private:
  CURL* Acquire();
  void Release(CURL* handle);

  const HttpLimits m_limits;
  std::mutex m_mutex;
  std::vector<CURL*> m_idle;  // guarded by m_mutex
};
