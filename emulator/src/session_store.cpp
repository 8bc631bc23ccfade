// SPDX-License-Identifier: GPL-2.0-or-later
#include "session_store.h"

namespace emulator {

// Keeps the live sessions in a map from session id to the cookie name it was issued under, with
// each method taking the mutex for itself. A cookie counts only if both its id and its name match,
// and opening an id again replaces its name.
void SessionStore::Open(const std::string& cookieName, const std::string& sid) {
  std::lock_guard<std::mutex> lock(mutex_);
  cookieNameBySid_[sid] = cookieName;
}

bool SessionStore::IsLive(const CookiePairs& cookies) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& [name, value] : cookies) {
    const auto found = cookieNameBySid_.find(value);
    if (found != cookieNameBySid_.end() && found->second == name) {
      return true;
    }
  }
  return false;
}

bool SessionStore::Close(const CookiePairs& cookies) {
  std::lock_guard<std::mutex> lock(mutex_);
  bool closed = false;
  // Goes through all cookies, since a client may hold several live sessions under different names.
  for (const auto& [name, value] : cookies) {
    const auto found = cookieNameBySid_.find(value);
    if (found != cookieNameBySid_.end() && found->second == name) {
      cookieNameBySid_.erase(found);
      closed = true;
    }
  }
  return closed;
}

void SessionStore::CloseAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  cookieNameBySid_.clear();
}

size_t SessionStore::Count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return cookieNameBySid_.size();
}

}  // namespace emulator
