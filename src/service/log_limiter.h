// SPDX-License-Identifier: GPL-2.0-or-later
// Keeps a failing service from flooding the log: each kind of message at most once per
// interval, the next one saying how many were left out meanwhile.
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <string>

class LogLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  explicit LogLimiter(Clock::duration interval = std::chrono::minutes(1));

  // The text to write now for a message of kind `key`, or nothing while it repeats within
  // the interval (it is then counted).
  std::optional<std::string> Admit(const std::string& key, const std::string& message,
                                   Clock::time_point now);

 private:
  struct Seen {
    Clock::time_point written;
    std::size_t leftOut = 0;
  };
  const Clock::duration m_interval;
  std::map<std::string, Seen> m_seen;
};
