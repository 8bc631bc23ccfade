// HTTP GET over libcurl with a small pool of easy handles, so that connections to the
// service are reused between requests. Each handle serves one request at a time and is
// reset before it serves the next.
#pragma once

#include <curl/curl.h>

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
constexpr long kMaxRedirects = 10;

class HttpTransport {
 public:
  explicit HttpTransport(HttpLimits limits);
  ~HttpTransport();
  HttpTransport(const HttpTransport&) = delete;
  HttpTransport& operator=(const HttpTransport&) = delete;

  // GETs `url`, delivering the body through `writer` into `answer` (its WRITEDATA).
  // The cookie header, when not empty, goes only to the URL's own host, never to a host a
  // redirect leads to. A transfer abandoned for a time or size bound leaves `answer` empty;
  // any other failure leaves whatever had arrived.
  void Get(const std::string& url, const std::string& cookieHeader, curl_write_callback writer,
           std::string* answer);

 private:
  CURL* Acquire();
  void Release(CURL* handle);

  const HttpLimits m_limits;
  std::mutex m_mutex;
  std::vector<CURL*> m_idle;  // guarded by m_mutex
};
