// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "api_json.h"
#include "emulator/service_emulator.h"
#include "random_tokens.h"
#include "session_store.h"

namespace emulator {

// What the real service does with a request: accounts, sessions and the API functions.
class ServiceBackend {
 public:
  ServiceBackend(const Lineup& lineup, int64_t fixedNow,
                 std::vector<std::pair<std::string, std::string>> accounts, std::string sidName,
                 bool realNumbers = false);

  Answer Handle(const RecordedRequest& request);

  void AddAccount(const std::string& login, const std::string& password);
  void SetSidName(const std::string& name);
  void SetGrowingSidNames(bool on);
  void SetSidLength(size_t length);
  void ExpireSessions();
  size_t LiveSessions() const;
  std::vector<std::string> StreamUrlsGiven() const;

 private:
  Answer Login(const RecordedRequest& request);
  Answer Logout(const CookiePairs& cookies);
  Answer GetUrl(const RecordedRequest& request);
  Answer Epg(const RecordedRequest& request);
  bool FindChannel(const RecordedRequest& request, int* id) const;
  int64_t Now() const;
  RealNumbers Reals() const { return {realNumbers_, Now()}; }

  const bool realNumbers_;
  const int64_t fixedNow_;
  const std::string channelListBody_;  // the line-up never changes, so render it once
  const std::unordered_set<int> channelIds_;

  mutable std::mutex mutex_;  // guards the members up to sessions_
  std::vector<std::pair<std::string, std::string>> accounts_;
  std::string sidName_;
  bool growingSidNames_ = false;
  uint64_t growingLogins_ = 0;  // the successful logins that got a growing name
  size_t sidLength_;
  std::vector<std::string> streamUrlsGiven_;

  SessionStore sessions_;
  RandomTokens tokens_;
};

}  // namespace emulator
