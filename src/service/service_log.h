// SPDX-License-Identifier: GPL-2.0-or-later
// The service client's only way out to a host's log: a sink the front-end provides, and the
// reporter the client writes through, which keeps repeats and secrets out.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "log_limiter.h"

enum class LogLevel { Debug, Info, Notice, Error };

// Called from any thread; must not throw.
using LogSink = std::function<void(LogLevel level, const std::string& message)>;

class ServiceLog {
 public:
  explicit ServiceLog(LogSink sink);

  // Every request's line: written each time, at debug level.
  void Debug(const std::string& message);
  // A cause, written at most once a minute per `key` with a count of what was left out.
  void Report(LogLevel level, const std::string& key, const std::string& message);

  // Texts that must never reach the log: each is replaced wherever a service or libcurl text
  // that goes into a message holds it. The account's are hidden for the log's whole life.
  void AddSecret(const std::string& secret);
  // The cookie jar's values, all of them, whenever the jar changes. A value that leaves the
  // jar stays hidden while it is among the most recent ones that left.
  void SetSessionSecrets(const std::vector<std::string>& current);
  // Sanitises a text from outside (the service's error message, libcurl's error text) for a
  // log line: secrets replaced, control bytes replaced, cut at a character boundary.
  std::string Sanitise(std::string_view outsideText) const;

 private:
  void Write(LogLevel level, const std::string& message) noexcept;

  const LogSink m_sink;
  mutable std::mutex m_mutex;
  LogLimiter m_limiter;  // guarded by m_mutex
  // Guarded by m_mutex: the account's secrets, never dropped; the jar's values; the values
  // that left it, oldest first.
  std::vector<std::string> m_accountSecrets;
  std::vector<std::string> m_sessionSecrets;
  std::vector<std::string> m_retiredSecrets;
};
