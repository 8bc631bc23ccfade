// SPDX-License-Identifier: GPL-2.0-or-later
#include "log_lines.h"

#include <cstdlib>
#include <sstream>

namespace kodi_test {

std::vector<std::string> LinesWith(const std::string& log,
                                   const std::vector<std::string>& fragments) {
  std::vector<std::string> lines;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    bool all = true;
    for (const std::string& fragment : fragments) {
      all = all && line.find(fragment) != std::string::npos;
    }
    if (all) lines.push_back(line);
  }
  return lines;
}

std::vector<int> ConnectionStates(const std::string& log, const std::string& addonId) {
  std::vector<int> states;
  const std::string marker = "to '";
  for (const std::string& line :
       LinesWith(log, {"State for connection '", "' on client '" + addonId + "' changed from '"})) {
    const size_t at = line.rfind(marker);
    if (at != std::string::npos) {
      states.push_back(std::atoi(line.c_str() + at + marker.size()));
    }
  }
  return states;
}

}  // namespace kodi_test
