// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace emulator {

using CookiePairs = std::vector<std::pair<std::string, std::string>>;

// Live sessions, each known by the cookie (name and id) it was issued under.
class SessionStore {
 public:
  void Open(const std::string& cookieName, const std::string& sid);
  bool IsLive(const CookiePairs& cookies) const;
  // Ends the sessions the cookies name; false if none was live.
  bool Close(const CookiePairs& cookies);
  void CloseAll();
  size_t Count() const;

 private:
  mutable std::mutex mutex_;
  std::unordered_map<std::string, std::string> cookieNameBySid_;
};

}  // namespace emulator
