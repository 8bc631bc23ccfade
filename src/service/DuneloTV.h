// SPDX-License-Identifier: GPL-2.0-or-later
// The client of the Dunelo.TV JSON API, as every front-end sees it: the account's login, the
// channel catalogue, stream URLs and the programme guide.
//
// One object serves every host thread at once. What it is made of (the session, the calls
// with their re-login, the channel cache, the guide window) lives in pieces of its own behind
// this contract, so that a front-end sees neither the HTTP library nor the JSON one.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "channel_catalogue.h"
#include "dunelo_records.h"
#include "http_types.h"
#include "memory_budget.h"
#include "service_endpoints.h"
#include "service_log.h"

// Thrown by the constructor when the first login fails, whatever the cause: XBMC 12 takes a
// failed start and starts the add-on again when the user asks.
class AuthFailedException : public std::exception {};

// The add-on always uses the defaults; tests point the client elsewhere and shorten the waits.
struct DuneloOptions {
  std::string apiBaseUrl = kApiBaseUrl;
  HttpLimits limits;
  // Where the client says what went wrong; nowhere when empty.
  LogSink log;
  // How long one call may take, whatever the service does: the host's entry points must
  // return within 35 s, the re-login and retry included.
  std::chrono::milliseconds callBudget{33000};
  // True: the constructor logs in and throws when that fails, as XBMC 12 starts an add-on.
  // False: it sends nothing, and the owner calls TryLogin when it chooses (Kodi, from a
  // thread of its own, so that Kodi never waits for the service).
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
  // Logs out, best effort within a second.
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

  // The guide of the UTC date holding `dayTime`, as the service lists it; empty when it gave
  // none, `failure` saying why (an answer without a guide is NoUsableAnswer).
  std::vector<DuneloEpgEntry> GetEpg(std::int32_t channelId, std::int32_t dayTime,
                                     CallFailure* failure = nullptr);
  // The programmes of a window: every date it touches is asked, from the date of `start` to
  // the date that holds `end`, one after another until the first empty one; of each date the
  // run from the first programme that starts after `start` to the first that ends after `end`
  // is kept, and a programme already taken from an earlier date is kept once. The first
  // 100,000 entries or 32 MiB are kept, the rest left out. A window that does not end after it
  // starts asks nothing. Host times outside the service's 32-bit range are clamped to it.
  EpgWindow GetEpg(std::int32_t channelId, std::time_t start, std::time_t end);

  // The pieces behind the contract (dunelo_parts.h), apart so that their members, locks and
  // libraries stay out of every front-end's sight.
  struct Parts;

 private:
  const std::unique_ptr<Parts> m;
};
