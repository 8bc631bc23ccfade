// SPDX-License-Identifier: GPL-2.0-or-later
// What a request to the service is bounded by and how it ended, apart from libcurl, so that
// the client's users need not see the HTTP library.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

struct HttpLimits {
  long connectTimeoutMs = 10000;  // connection established within this
  long stallTimeoutS = 20;        // abandoned when nothing arrives for this long
  long totalTimeoutS = 30;        // abandoned when the whole transfer takes longer
};

// Answers beyond this are abandoned: no answer of the service comes near it.
constexpr std::size_t kMaxAnswerBytes = 16u * 1024u * 1024u;
// Header lines, trailers included, beyond this are abandoned: the service sends a few hundred
// bytes.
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
  // Whether the transport's CancelAll ends it: the logout at the end must still go out.
  bool cancellable = true;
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
    Cancelled,         // the client is going away: nobody waits for the answer any more
    Other,
  };
  Failure failure = Failure::None;
  std::string error;      // libcurl's words for the failure
  long status = 0;        // HTTP status of the final answer; 0 when none came
  std::size_t bytes = 0;  // body bytes received
  long elapsedMs = 0;
};
