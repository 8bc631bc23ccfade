// SPDX-License-Identifier: GPL-2.0-or-later
// The lines a service client logs, as a test reads them: those of the least level kept and
// above, in order, taken from any of the client's threads.
#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "service_log.h"

namespace testsupport {

class LogRecorder {
 public:
  explicit LogRecorder(LogLevel least) : m_least(least) {}

  // Must not outlive the recorder.
  LogSink Sink() {
    return [this](LogLevel level, const std::string& text) {
      if (level < m_least) return;
      std::lock_guard<std::mutex> lock(m_mutex);
      m_lines.emplace_back(level, text);
    };
  }
  std::vector<std::pair<LogLevel, std::string>> Lines() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (auto& line : Lines()) texts.push_back(std::move(line.second));
    return texts;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.clear();
  }

 private:
  const LogLevel m_least;
  mutable std::mutex m_mutex;
  std::vector<std::pair<LogLevel, std::string>> m_lines;  // guarded by m_mutex
};

}  // namespace testsupport
