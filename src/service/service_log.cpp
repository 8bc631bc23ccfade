// SPDX-License-Identifier: GPL-2.0-or-later
#include "service_log.h"

#include <algorithm>

#include "text_cut.h"

namespace {
// A service's or libcurl's own words are kept short: enough to name the cause.
constexpr std::size_t kOutsideTextBytes = 300;
constexpr const char* kHidden = "***";
// Session ids that left the jar and are still hidden; a service that hands out a new id at
// every login must not grow this without end.
constexpr std::size_t kMaxRetiredSecrets = 64;

bool Holds(const std::vector<std::string>& list, const std::string& text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}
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
  if (!Holds(m_accountSecrets, secret)) m_accountSecrets.push_back(secret);
}

void ServiceLog::SetSessionSecrets(const std::vector<std::string>& current) {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (std::string& old : m_sessionSecrets) {
    if (Holds(current, old) || Holds(m_retiredSecrets, old)) continue;
    if (m_retiredSecrets.size() >= kMaxRetiredSecrets)
      m_retiredSecrets.erase(m_retiredSecrets.begin());
    m_retiredSecrets.push_back(std::move(old));
  }
  m_sessionSecrets.clear();
  for (const std::string& secret : current)
    if (!secret.empty()) m_sessionSecrets.push_back(secret);
}

std::string ServiceLog::Sanitise(std::string_view outsideText) const {
  // Every byte any secret covers is hidden, each stretch of them as one mark: secrets inside
  // one another or overlapping leave no part of either shown.
  std::vector<bool> secret(outsideText.size(), false);
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto* list : {&m_accountSecrets, &m_sessionSecrets, &m_retiredSecrets}) {
      for (const std::string& hidden : *list) {
        if (hidden.empty()) continue;
        for (std::size_t at = outsideText.find(hidden); at != std::string_view::npos;
             at = outsideText.find(hidden, at + 1)) {
          std::fill_n(secret.begin() + static_cast<std::ptrdiff_t>(at), hidden.size(), true);
        }
      }
    }
  }
  std::string clean;
  clean.reserve(outsideText.size());
  for (std::size_t i = 0; i < outsideText.size(); ++i) {
    if (secret[i]) {
      if (i == 0 || !secret[i - 1]) clean += kHidden;
      continue;
    }
    const auto byte = static_cast<unsigned char>(outsideText[i]);
    clean += byte < 0x20 || byte == 0x7F ? '?' : outsideText[i];
  }
  clean.resize(Utf8CutLength(clean, kOutsideTextBytes));
  return clean;
}
