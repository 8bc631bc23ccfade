// SPDX-License-Identifier: GPL-2.0-or-later
#include "service_backend.h"

#include <charconv>
#include <chrono>
#include <cstdint>

#include "api_errors.h"
#include "api_json.h"
#include "request_target.h"

namespace emulator {
namespace {

// Answers API requests from accounts, sessions and a fixed line-up. Handle picks the function by
// name: login checks the account and opens a session in sessions_, and everything else first needs
// a cookie that names a live session. Failures are JSON bodies built by Error, sent through the
// same Json helper as successes. mutex_ guards the accounts, the login settings and the list of
// stream URLs, which test code may change or read while requests are served.
constexpr size_t kSidLength = 32;
constexpr size_t kStreamTokenLength = 24;

Answer Json(std::string body) {
  Answer answer;
  answer.body = std::move(body);
  return answer;
}

Answer Error(int code, const std::string& message) { return Json(ErrorBody(code, message)); }

// The pointer leads into `request` and is null when the key is absent. If a key is repeated, find
// does not specify which of its values is returned.
const std::string* Param(const RecordedRequest& request, const std::string& key) {
  const auto found = request.params.find(key);
  return found == request.params.end() ? nullptr : &found->second;
}

std::unordered_set<int> IdsOf(const Lineup& lineup) {
  std::unordered_set<int> ids;
  for (const Group& group : lineup.groups) {
    for (const Channel& channel : group.channels) {
      ids.insert(channel.id);
    }
  }
  return ids;
}

}  // namespace

// Reals() reads realNumbers_ and, through Now(), fixedNow_, so both must stay declared ahead of
// channelListBody_: members are initialised in the order of their declaration.
ServiceBackend::ServiceBackend(const Lineup& lineup, int64_t fixedNow,
                               std::vector<std::pair<std::string, std::string>> accounts,
                               std::string sidName, bool realNumbers)
    : realNumbers_(realNumbers),
      fixedNow_(fixedNow),
      channelListBody_(ChannelListBody(lineup, Reals())),
      channelIds_(IdsOf(lineup)),
      accounts_(std::move(accounts)),
      sidName_(std::move(sidName)),
      sidLength_(kSidLength) {}

Answer ServiceBackend::Handle(const RecordedRequest& request) {
  if (request.function == "login") {
    return Login(request);
  }
  const CookiePairs cookies = ParseCookieHeader(request.cookieHeader);
  // This comes before the other names are compared, so without a session even an unknown function
  // is answered with the expired-session error.
  if (!sessions_.IsLive(cookies)) {
    return Error(kErrorSessionExpired, "Session expired");
  }
  if (request.function == "logout") {
    return Logout(cookies);
  }
  if (request.function == "channel_list") {
    return Json(channelListBody_);
  }
  if (request.function == "get_url") {
    return GetUrl(request);
  }
  if (request.function == "epg") {
    return Epg(request);
  }
  return Error(kErrorUnknownFunction, "Unknown function");
}

Answer ServiceBackend::Login(const RecordedRequest& request) {
  const std::string* login = Param(request, "login");
  const std::string* pass = Param(request, "pass");
  std::string sidName;
  size_t sidLength = 0;
  bool known = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [accountLogin, password] : accounts_) {
      // A missing login or pass leaves its pointer null and matches no account, so *login below is
      // read only after a match.
      known = known || (login && pass && *login == accountLogin && *pass == password);
    }
    if (!known) {
      return Error(kErrorWrongCredentials, "Wrong login or password");
    }
    // With growing names and the base name "SID", successive logins get "SID1", "SID2" and so on;
    // failed logins have returned above and use up no number.
    sidName = growingSidNames_ ? sidName_ + std::to_string(++growingLogins_) : sidName_;
    sidLength = sidLength_;
  }
  const std::string sid = tokens_.Hex(sidLength);
  sessions_.Open(sidName, sid);
  return Json(LoginBody(sid, sidName, *login, Now(), Reals()));
}

Answer ServiceBackend::Logout(const CookiePairs& cookies) {
  sessions_.Close(cookies);
  return Json(ResultOkBody(Reals()));
}

Answer ServiceBackend::GetUrl(const RecordedRequest& request) {
  int id = 0;
  if (!FindChannel(request, &id)) {
    return Error(kErrorChannelNotFound, "Channel not found");
  }
  const std::string url = StreamUrlFor(id, tokens_.Hex(kStreamTokenLength));
  {
    std::lock_guard<std::mutex> lock(mutex_);
    streamUrlsGiven_.push_back(url);
  }
  return Json(UrlBody(url, Reals()));
}

Answer ServiceBackend::Epg(const RecordedRequest& request) {
  int id = 0;
  if (!FindChannel(request, &id)) {
    return Error(kErrorChannelNotFound, "Channel not found");
  }
  const std::string* code = Param(request, "day");
  const int64_t today = DayNumber(Now());
  // A missing or malformed day becomes INT64_MIN, which the range check below always catches. The
  // multiplication by kSecondsPerDay thus sees only days near today and cannot overflow on it.
  const int64_t day = code ? ParseDayCode(*code).value_or(INT64_MIN) : INT64_MIN;
  // Malformed days and days beyond the horizon both get an empty list.
  if (day < today - kGuideHorizonDays || day > today + kGuideHorizonDays) {
    return Json(EpgBody({}, Reals()));
  }
  return Json(EpgBody(GuideForDate(id, day * kSecondsPerDay), Reals()));
}

bool ServiceBackend::FindChannel(const RecordedRequest& request, int* id) const {
  const std::string* cid = Param(request, "cid");
  if (!cid || cid->empty()) {
    return false;
  }
  const char* first = cid->data();
  const char* last = first + cid->size();
  const auto [end, error] = std::from_chars(first, last, *id);
  // The whole text must be a number: "101x" stops early and " 101" does not parse. *id may have
  // been written even when the result is false.
  return error == std::errc() && end == last && channelIds_.count(*id) > 0;
}

int64_t ServiceBackend::Now() const {
  // A fixed time of 0 means the system clock, in seconds since the epoch.
  if (fixedNow_ != 0) {
    return fixedNow_;
  }
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// A known login gets the new password instead of a second entry, so its old password stops
// working; sessions already open are untouched.
void ServiceBackend::AddAccount(const std::string& login, const std::string& password) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& account : accounts_) {
    if (account.first == login) {
      account.second = password;
      return;
    }
  }
  accounts_.emplace_back(login, password);
}

void ServiceBackend::SetSidName(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  sidName_ = name;
}

void ServiceBackend::SetGrowingSidNames(bool on) {
  // The counter is not reset here, so numbering goes on where it stopped when growing names are
  // turned off and on again.
  std::lock_guard<std::mutex> lock(mutex_);
  growingSidNames_ = on;
}

void ServiceBackend::SetSidLength(size_t length) {
  std::lock_guard<std::mutex> lock(mutex_);
  sidLength_ = length;
}

void ServiceBackend::ExpireSessions() { sessions_.CloseAll(); }

size_t ServiceBackend::LiveSessions() const { return sessions_.Count(); }

std::vector<std::string> ServiceBackend::StreamUrlsGiven() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return streamUrlsGiven_;
}

}  // namespace emulator
