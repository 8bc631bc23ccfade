// SPDX-License-Identifier: GPL-2.0-or-later
#include "log_limiter.h"

namespace {
// Kinds are a cause and an API function, a few dozen at most; this only bounds the memory
// should a caller ever build keys from outside text.
constexpr std::size_t kMaxKinds = 256;
}  // namespace

LogLimiter::LogLimiter(Clock::duration interval) : m_interval(interval) {}

std::optional<std::string> LogLimiter::Admit(const std::string& key, const std::string& message,
                                             Clock::time_point now) {
  auto seen = m_seen.find(key);
  if (seen != m_seen.end() && now - seen->second.written < m_interval) {
    ++seen->second.leftOut;
    return std::nullopt;
  }
  std::string text = message;
  if (seen != m_seen.end() && seen->second.leftOut > 0) {
    text +=
        " (" + std::to_string(seen->second.leftOut) + " more like this left out in the last " +
        std::to_string(
            std::chrono::duration_cast<std::chrono::seconds>(now - seen->second.written).count()) +
        " s)";
  }
  if (seen == m_seen.end()) {
    if (m_seen.size() >= kMaxKinds) m_seen.clear();
    seen = m_seen.emplace(key, Seen{}).first;
  }
  seen->second = Seen{now, 0};
  return text;
}
