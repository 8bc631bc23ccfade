// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "emulator/guide.h"
#include "emulator/lineup.h"
#include "emulator/stream_url.h"

namespace emulator {

// One HTTP answer, sent as given.
struct Answer {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  std::vector<std::pair<std::string, std::string>> headers;
};

struct RecordedRequest {
  uint64_t sequence = 0;  // 1, 2, 3... in arrival order
  std::string function;   // "login", "epg", ...; empty when not an API path
  std::string target;     // request target as received (absolute or origin form)
  std::string host;       // Host header
  std::string rawQuery;   // query string as received, undecoded
  std::multimap<std::string, std::string> params;  // decoded query parameters
  bool hasCookieHeader = false;
  std::string cookieHeader;
  std::string peer;  // client end of the connection, "127.0.0.1:54321"
  // Body bytes of the answer given, half of it for CloseMidAnswer. Known once the
  // answer is formed: 0 in the request observer's copy.
  std::size_t answerBytes = 0;
  std::string method;  // "GET", or "CONNECT" when a client asks the proxy for a tunnel
};

enum class Fault {
  Stall,           // wait (StallDuration, default 30 s; cut short by Stop) before sending any byte
  CloseMidAnswer,  // send headers with a Content-Length and part of the body, then drop the
                   // connection
  Trickle,         // send a valid answer 1 byte every TrickleInterval (default 1 s)
  Garbage,         // 200 with a non-JSON body
  EmptyBody,       // 200 with an empty body
  Http500,         // 500 with a JSON-ish error body
  Redirect,        // 302 to RedirectTarget (default "http://elsewhere.example/landing")
  RedirectLoop,    // 302 to the same URL; that URL keeps redirecting to itself until ClearFaults()
  Oversized,       // a 200 answer of 17 MiB (valid JSON with a long padding member)
  SessionExpired,  // error code 11 regardless of the cookie
  // The faults below write on the connection itself and close it after their answer.
  HeaderFlood,   // status line, then "X-Pad-N: <1 KiB>" header lines without end
  TrailerFlood,  // chunked valid answer, then "X-Pad-N: <1 KiB>" trailer lines without end
  // The whole valid answer (status line, headers, body with a Content-Length) spread
  // evenly: first byte TrickleFirstByteDelay after the request arrived (default 0),
  // last byte TrickleDuration after it (default 29 s).
  SpreadTrickle,
  OversizedChunked,   // Oversized, sent chunked without a Content-Length
  RedirectOtherPort,  // 302 to the request's URL with port RedirectPort (default 8080)
  RedirectHttps,      // 302 to the request's URL with scheme https
  RedirectHostCase,   // 302 to the request's URL with the host's letters recased ("API.Dunelo.TV")
  // Written on the connection itself, closed after it: the valid answer with a Content-Length,
  // its status line and each header line whole and TrickleInterval apart, then after one more
  // the blank line and the body at once.
  HeaderLinesApart,
};

// Stand-in for the Dunelo.TV JSON API on a loopback port. Reach it either as a
// proxy (ProxyUrl(), absolute-form targets for http://api.dunelo.tv/...) or
// directly (BaseUrl()). All members are safe to call from any thread.
class ServiceEmulator {
 public:
  struct Options {
    Lineup lineup = StandardLineup();
    int64_t now = 0;  // 0: wall clock; fixes "today" for the guide horizon
    std::vector<std::pair<std::string, std::string>> accounts = {{"demo", "demo"}};
    std::string sidName = "DTVSID";
    int threads = 64;  // server worker threads
    // Real numbers in members a client ignores: "servertime": <now>.25 at the top of every
    // answer but errors, "rating": 4.5 in every channel and guide entry. A reader that
    // follows a decimal-comma locale refuses such answers whole.
    bool realNumbers = false;
  };

  ServiceEmulator();
  explicit ServiceEmulator(Options options);
  ~ServiceEmulator();  // stops; never hangs (stalls are cut short)

  ServiceEmulator(const ServiceEmulator&) = delete;
  ServiceEmulator& operator=(const ServiceEmulator&) = delete;

  // Returns the bound port; accepting when it returns. Throws std::runtime_error on failure.
  int Start(int port = 0, const std::string& bindAddress = "127.0.0.1");
  void Stop();
  int Port() const;
  std::string ProxyUrl() const;  // "http://127.0.0.1:<port>"
  std::string BaseUrl() const;   // "http://127.0.0.1:<port>/v2.0/json/"

  void AddAccount(const std::string& login, const std::string& password);
  void SetSidName(const std::string& name);  // for logins from now on
  // While on, each successful login answers sid_name = the name + 1, 2, 3... (the
  // numbering never restarts), its session valid under that name only.
  void SetGrowingSidNames(bool on);
  // Length of the sid of logins from now on (default 32). The server refuses request
  // header lines over 8 KiB (400, not recorded), so a longer sid cannot come back.
  void SetSidLength(std::size_t length);
  void ExpireSessions();  // every live session becomes unknown
  size_t LiveSessions() const;

  // The next `count` requests for `function` ("" = any API function) get the fault.
  // Faults and scripted answers share one queue and are used in the order given.
  void InjectFault(Fault fault, int count = 1, const std::string& function = "");
  void SetStallDuration(std::chrono::milliseconds d);
  void SetTrickleInterval(std::chrono::milliseconds d);
  void SetRedirectTarget(const std::string& url);
  void SetTrickleDuration(std::chrono::milliseconds total);        // SpreadTrickle's last byte
  void SetTrickleFirstByteDelay(std::chrono::milliseconds delay);  // SpreadTrickle's first byte
  void SetRedirectPort(int port);                                  // RedirectOtherPort's port
  // Pretend the service is `perRequest` away (default 0): each API request is
  // answered that long after it arrived, the first request on a new connection
  // once more later for the handshake. Cut short by Stop().
  void SetRoundTrip(std::chrono::microseconds perRequest);
  // The next `count` requests for `function` get exactly this answer, without session checks.
  void ScriptAnswer(const std::string& function, Answer answer, int count = 1);
  // Replace the handling of `function` ("" = any API function without its own
  // handler), without session checks, until ClearHandlers().
  void SetHandler(const std::string& function,
                  std::function<Answer(const RecordedRequest&)> handler);
  void ClearHandlers();
  void ClearFaults();  // also drops scripted answers and redirect loops

  std::vector<RecordedRequest> Requests() const;
  size_t CountRequests(const std::string& function) const;
  // Distinct client connections among the recorded requests (keep-alive reuse shows as one).
  size_t Connections() const;
  void ClearRequests();
  // Called on the server thread for every request as it arrives, before it is answered.
  void SetRequestObserver(std::function<void(const RecordedRequest&)> observer);
  const Lineup& GetLineup() const;
  // The URL of every "get_url" answer given so far, in the service's own notation, oldest first.
  std::vector<std::string> StreamUrlsGiven() const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace emulator
