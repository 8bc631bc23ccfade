// SPDX-License-Identifier: GPL-2.0-or-later
#include "service_log.h"

#include "text_cut.h"

namespace {
// A service's or libcurl's own words are kept short: enough to name the cause.
constexpr std::size_t kOutsideTextBytes = 300;
constexpr const char* kHidden = "***";
// The password and the latest session ids; a service that hands out a new id at every login
// must not grow this without end.
constexpr std::size_t kMaxSecrets = 64;
}  // namespace

ServiceLog::ServiceLog(LogSink sink) : m_sink(std::move(sink)) {}

void ServiceLog::Write(LogLevel level, const std::string& message) noexcept {
  if (!m_sink) return;
  try {
    m_sink(level, message);
  } catch (...) {
    // A log line is never worth a failed call.
  }
}

void ServiceLog::Debug(const std::string& message) { Write(LogLevel::Debug, message); }

void ServiceLog::Report(LogLevel level, const std::string& key, const std::string& message) {
  std::optional<std::string> text;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    text = m_limiter.Admit(key, message, LogLimiter::Clock::now());
  }
  if (text) Write(level, *text);
}

void ServiceLog::AddSecret(const std::string& secret) {
  if (secret.empty()) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  for (const std::string& known : m_secrets)
    if (known == secret) return;
  // The first secret, the password, always stays.
  if (m_secrets.size() >= kMaxSecrets) m_secrets.erase(m_secrets.begin() + 1);
  m_secrets.push_back(secret);
}

std::string ServiceLog::Outside(std::string_view text) const {
  std::string clean(text);
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const std::string& secret : m_secrets) {
      for (std::size_t at = clean.find(secret); at != std::string::npos;
           at = clean.find(secret, at + 3))
        clean.replace(at, secret.size(), kHidden);
    }
  }
  for (char& c : clean) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = '?';
  }
  clean.resize(Utf8CutLength(clean, kOutsideTextBytes));
  return clean;
}
