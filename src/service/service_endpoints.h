// SPDX-License-Identifier: GPL-2.0-or-later
// Where the Dunelo.TV service lives, and the API functions the add-on calls.
#pragma once

#include <cstddef>
#include <string_view>

#include "http_types.h"

// The service's name, as a host shows it for the backend.
constexpr const char* kServiceName = "Dunelo.TV";
constexpr const char* kApiHostName = "api.dunelo.tv";
constexpr const char* kApiBaseUrl = "http://api.dunelo.tv/v2.0/json/";
constexpr const char* kSiteRootUrl = "http://dunelo.tv";

struct ApiFunction {
  const char* name;  // on the wire, after the base URL
  const char* what;  // what it asks for, as a user would name it in a log line
  // What one answer may take: a login, a logout or a stream URL needs little, a day of guide
  // a few MiB at most; only the channel list comes near the transport's own bound.
  std::size_t maxAnswerBytes;
  // A lost session (code 11) is answered with a new login and one retry; not for the login,
  // nor for the logout, whose session the service has already ended.
  bool reloginOnLostSession;
  // A refusal in the answer is logged as the call's failure; not for the login, which tells
  // its refusal itself with what the account's settings lack, nor for the logout, which only
  // ends a session.
  bool logsRefusal;
};

namespace api {
constexpr std::size_t kSmallAnswerBytes = 64u * 1024u;
constexpr ApiFunction kLogin{"login", "the login", kSmallAnswerBytes, false, false};
constexpr ApiFunction kLogout{"logout", "the logout", kSmallAnswerBytes, false, false};
constexpr ApiFunction kChannelList{"channel_list", "the channel list", kMaxAnswerBytes, true, true};
constexpr ApiFunction kGetUrl{"get_url", "the stream URL", kSmallAnswerBytes, true, true};
constexpr ApiFunction kEpg{"epg", "the guide", 4u * 1024u * 1024u, true, true};
constexpr const ApiFunction* kFunctions[] = {&kLogin, &kLogout, &kChannelList, &kGetUrl, &kEpg};

// The function of that name; null for none.
inline const ApiFunction* Find(std::string_view name) {
  for (const ApiFunction* function : kFunctions)
    if (name == function->name) return function;
  return nullptr;
}
}  // namespace api
