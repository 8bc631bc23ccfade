// SPDX-License-Identifier: GPL-2.0-or-later
// The client of the Dunelo.TV JSON API: the account, the session, every service call,
// the channel catalogue, stream URLs and the programme guide.
//
// One object serves every host thread at once. The cookie jar and the channel cache are
// guarded by their own small locks, never held across an unrelated request.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "channel_catalogue.h"
#include "deadline_mutex.h"
#include "dunelo_records.h"
#include "http_types.h"
#include "memory_budget.h"
#include "request_text.h"
#include "service_endpoints.h"
#include "service_log.h"

class HttpTransport;
struct ApiAnswer;
namespace messages {
struct Cause;
}

// Thrown by the constructor when the first login fails.
class AuthFailedException : public std::exception {};
// The same, when the login got no answer that could be read at all (no connection, a stall,
// an HTTP server error, a text that is not JSON): the service may be back later, while a
// refusal stands until the account's settings change.
class ServiceUnavailableException : public AuthFailedException {};

// The add-on always uses the defaults; tests point the client elsewhere and shorten the waits.
struct DuneloOptions {
  std::string apiBaseUrl = kApiBaseUrl;
  HttpLimits limits;
  // Where the client says what went wrong; nowhere when empty.
  LogSink log;
  // How long one call may take, whatever the service does: the host's entry points must
  // return within 35 s, the re-login and retry included.
  std::chrono::milliseconds callBudget{33000};
  // Best effort: the host waits for it while it stops the add-on.
  std::chrono::milliseconds logoutBudget{1000};
  // False: the constructor sends nothing, and the owner calls TryLogin when it chooses.
  bool loginOnConstruction = true;
  // A host that shows group names in a field of fixed width gives it here: names are cut to
  // it on a character boundary, so that a group is known by the name the host sees. 0: none.
  std::size_t groupNameBytes = 0;
};

// How a login ended, for a front-end to tell the user what to do.
struct LoginResult {
  enum class Outcome {
    LoggedIn,
    MissingSetting,  // the login or the password is empty, whatever the service said
    Refused,         // the service answered and gave no session
    Unanswered,      // no usable answer: no connection, a stall, a server error, no JSON
    Cancelled,       // the client is going away
  };
  Outcome outcome = Outcome::Unanswered;
  // A refusal's own words, secrets hidden; empty when it had none.
  std::string serviceWords;
};

// Why a call gave nothing back.
enum class CallFailure {
  None,
  NoAnswer,        // the service could not be reached or gave no complete answer
  NoUsableAnswer,  // it answered, but with nothing to use
  Cancelled,
};

// A guide window, and whether it failed: its first date gave no usable answer. A window that
// a later date ended early keeps what the earlier dates gave and has not failed.
struct EpgWindow {
  EpgWindow() = default;
  EpgWindow(EpgWindow&& other) noexcept;
  // A large window gives the memory its entries took back to the system once it is let go,
  // rather than leave it with the process for good.
  ~EpgWindow();

  std::vector<DuneloEpgEntry> entries;
  bool failed = false;
  // What the entries keep, titles included.
  std::size_t entryBytes = 0;
  // The process's budget those entries and the host's copy of them take, given back with them.
  MemoryBudget::Hold memory;
};

class DuneloTV {
 public:
  using Options = DuneloOptions;

  DuneloTV(const std::string& login, const std::string& password, Options options = Options());
  ~DuneloTV();
  DuneloTV(const DuneloTV&) = delete;
  DuneloTV& operator=(const DuneloTV&) = delete;

  // A login with the account the client was made with, within one call's time. Without a
  // login or a password nothing is sent: the settings are missing whatever the service says.
  LoginResult TryLogin();
  // Ends every call in flight at once with a failure, and every later one but the logout:
  // the owner is about to let the client go and waits only for its calls to come back.
  void Cancel();

  // The channel cache, filled once by the first successful fetch. The snapshot never
  // changes once it holds a channel; an empty one means "ask again next time".
  std::shared_ptr<const ChannelCatalogue> GetCatalogue();
  // Views into that snapshot, which they keep alive.
  std::shared_ptr<const ChannelList> GetChannelList();
  // The groups in ascending byte order of their names, with their members.
  std::shared_ptr<const ChannelCatalogue::GroupMembers> GetGroupList();

  // The stream URL of a channel; empty when the service gave none, `failure` saying why.
  std::string GetUrl(std::int32_t channelId, CallFailure* failure = nullptr);

  // The guide of the UTC date holding `dayTime`, as the service lists it.
  std::vector<DuneloEpgEntry> GetEpg(std::int32_t channelId, std::int32_t dayTime);
  // The programmes of a window: every date it touches is asked, from the date of `start` to
  // the date that holds `end`, one after another until the first empty one; of each date the
  // run from the first programme that starts after `start` to the first that ends after `end`
  // is kept, and a programme already taken from an earlier date is kept once. The first
  // 100,000 entries or 32 MiB are kept, the rest left out. A window that does not end after it
  // starts asks nothing. Host times outside the service's 32-bit range are clamped to it.
  EpgWindow GetEpg(std::int32_t channelId, std::time_t start, std::time_t end);
  friend struct EpgWindow;  // gives its memory back as a large answer's is

 private:
  // The one way to the service: the request, its answer read, and on a lost session one new
  // login and one retry. `piecesOf`: the list member to set apart, to be parsed an element at
  // a time; empty for none.
  ApiAnswer CallApiFunction(const ApiFunction& function, const ParameterMap& parameters,
                            Deadline deadline, std::string_view piecesOf = {},
                            bool cancellable = true);
  // One request and its answer, parsed whole or in pieces.
  ApiAnswer SendHttpRequest(const ApiFunction& function, const std::string& url,
                            const ParameterMap& cookies, Deadline deadline,
                            std::string_view piecesOf, bool cancellable);
  // libcurl's write callback: appends to the answer text, within the transport's bound.
  static std::size_t CurlWriteData(char* data, std::size_t size, std::size_t count, void* answer);
  Deadline CallDeadline() const;
  LoginResult Login(const std::string& login, const std::string& password, Deadline deadline,
                    bool cancellable = true);
  // Best effort, at the client's end, within the logout's own short budget.
  void Logout();
  void StoreCookie(std::string name, std::string value);
  // Reports what keeps an answer from being used: a failed transfer, an HTTP status, a text
  // that is not JSON, the service's refusal.
  void ReportUnusableAnswer(const ApiFunction& function, ApiAnswer& answer);
  void Report(LogLevel level, const messages::Cause& cause);
  // Whether a session is held afterwards: this login's, or one another thread got meanwhile.
  bool Relogin(std::uint64_t loginsSeen, Deadline deadline, bool cancellable);
  void ReportLoginFailure(const ApiAnswer& answer, const std::string& login,
                          const std::string& password);
  std::optional<std::vector<DuneloEpgEntry>> FetchDay(std::int32_t channelId, std::int32_t dayTime,
                                                      Deadline deadline);
  ParameterMap CookieSnapshot(std::uint64_t* loginsSeen) const;
  ChannelList FetchChannelList(Deadline deadline);
  // After a large answer is read, the freed memory goes back to the system rather than
  // staying with the process for good.
  static void ReturnFreedMemory(std::size_t answerBytes);

  const Options m_options;
  ServiceLog m_log;
  std::unique_ptr<HttpTransport> m_transport;

  const std::string m_login;
  const std::string m_password;

  mutable std::mutex m_cookiesMutex;
  ParameterMap m_cookies;  // guarded by m_cookiesMutex
  std::vector<std::string>
      m_cookieAges;                   // the jar's names, oldest first; guarded by m_cookiesMutex
  std::uint64_t m_logins = 0;         // login attempts finished; guarded by m_cookiesMutex
  bool m_lastLoginSucceeded = false;  // guarded by m_cookiesMutex
  // One re-login at a time; the others wait, as long as their deadline lets them, and reuse it.
  DeadlineMutex m_reloginMutex;

  std::mutex m_channelsMutex;
  std::shared_ptr<const ChannelCatalogue> m_channels;  // guarded by m_channelsMutex
  std::uint64_t m_channelFetches = 0;                  // guarded by m_channelsMutex
  DeadlineMutex m_channelFetchMutex;                   // one channel list request at a time
};
