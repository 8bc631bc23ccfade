// SPDX-License-Identifier: GPL-2.0-or-later
#include "kodi_messages.h"

#include "log_lines.h"

namespace kodi_test {

// Picks the notification texts out of a Kodi log, in the order LinesWith returns the lines.
std::vector<std::string> QueuedNotifications(const std::string& log) {
  std::vector<std::string> texts;
  const std::string marker = " Message : '";
  for (const std::string& line : LinesWith(log, {"queue_notification", marker})) {
    const std::size_t at = line.find(marker) + marker.size();
    // Searching from the right keeps apostrophes inside the text; without a closing quote this
    // finds the marker's own, at - 1, and the line is dropped.
    const std::size_t end = line.rfind('\'');
    if (end != std::string::npos && end >= at) texts.push_back(line.substr(at, end - at));
  }
  return texts;
}

}  // namespace kodi_test
