// SPDX-License-Identifier: GPL-2.0-or-later
#include "log_lines.h"

#include <cstdlib>
#include <set>
#include <sstream>

namespace kodi_test {
namespace {

// The digits right after `marker` in `line` ("" when there are none), and where they end.
std::string NumberAfter(const std::string& line, const std::string& marker, size_t& end) {
  // `end` is written only when the marker is found. With no digit behind the marker the result is
  // "" and `end` points right after the marker. For "clientId=12, x" and the marker "clientId="
  // the result is "12" and `end` the comma's position.
  const size_t at = line.find(marker);
  if (at == std::string::npos) return "";
  const size_t from = at + marker.size();
  end = line.find_first_not_of("0123456789", from);
  if (end == std::string::npos) end = line.size();
  return line.substr(from, end - from);
}

// The numbers Kodi 21 gave the add-on's PVR clients.
std::set<std::string> ClientNumbers(const std::string& log, const std::string& addonId) {
  // A set, since a log can hold several creations of the client. The ", " after the id in the
  // fragment keeps an add-on whose id merely begins the same from matching. A Kodi 20 log yields
  // an empty set, with which AboutClient is false for every line.
  std::set<std::string> numbers;
  for (const std::string& line :
       LinesWith(log, {"Creating PVR client: addonId=" + addonId + ", "})) {
    size_t end = 0;
    const std::string number = NumberAfter(line, ", clientId=", end);
    if (!number.empty()) numbers.insert(number);
  }
  return numbers;
}

// Kodi 21's line of `kind` about one of `clients`: "<kind>N<rest>".
bool AboutClient(const std::string& line, const std::string& kind, const std::string& rest,
                 const std::set<std::string>& clients) {
  // `rest` must follow the digits directly, and an empty `rest` accepts whatever comes. As
  // NumberAfter takes all the digits, client 1 is not found in a line about client 12.
  size_t end = 0;
  const std::string number = NumberAfter(line, kind, end);
  return !number.empty() && clients.count(number) > 0 && line.compare(end, rest.size(), rest) == 0;
}

}  // namespace

// An empty list of fragments selects every line. The lines come without their newline, and a last
// line still lacking one is included.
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

std::vector<std::string> AddonLines(const std::string& log, const std::string& addonId,
                                    const std::string& level,
                                    const std::vector<std::string>& fragments) {
  const std::string marker = "AddOnLog: " + addonId + ": ";
  std::vector<std::string> lines;
  for (const std::string& line : LinesWith(log, fragments)) {
    // The level is searched backwards from the marker, so a word such as " error <" in the
    // add-on's own text does not count as the level.
    const size_t at = line.find(marker);
    // The level stands before the component: "... error <general>: AddOnLog: ...".
    if (at != std::string::npos &&
        (level.empty() || line.rfind(" " + level + " <", at) != std::string::npos)) {
      lines.push_back(line);
    }
  }
  return lines;
}

std::vector<int> ConnectionStates(const std::string& log, const std::string& addonId) {
  const std::set<std::string> clients = ClientNumbers(log, addonId);
  const std::string kodi20 = "' on client '" + addonId + "' changed from '";
  std::vector<int> states;
  for (const std::string& line : LinesWith(log, {" changed from "})) {
    // Stays npos for a line that is about another add-on or has no target state; such a line adds
    // nothing to the result.
    std::string::size_type to = std::string::npos;
    if (line.find("State for connection '") != std::string::npos &&
        line.find(kodi20) != std::string::npos) {
      // Searched from the end, because a connection's name earlier in the line may itself hold "to
      // '". The 4 skips those four characters, as it does for " to " in the other form.
      to = line.rfind("to '");
      if (to != std::string::npos) to += 4;
    } else if (AboutClient(line, "Connection state for client ", " changed from ", clients)) {
      to = line.rfind(" to ");
      if (to != std::string::npos) to += 4;
    }
    // `atoi` stops at the first character that is no digit, so the closing quote of Kodi 20's form
    // does no harm: "to '3'" gives 3.
    if (to != std::string::npos) states.push_back(std::atoi(line.c_str() + to));
  }
  return states;
}

std::vector<std::string> ErrorAnswerLines(const std::string& log, const std::string& addonId) {
  const std::set<std::string> clients = ClientNumbers(log, addonId);
  // The quotes around the id make the match exact, so an add-on with a longer id is not taken for
  // this one.
  const std::string kodi20 = "Add-on '" + addonId + "' returned an error";
  std::vector<std::string> lines;
  for (const std::string& line : LinesWith(log, {" returned an error"})) {
    if (line.find(kodi20) != std::string::npos ||
        AboutClient(line, "Add-on ", " returned an error", clients)) {
      lines.push_back(line);
    }
  }
  return lines;
}

std::vector<std::string> InstanceLines(const std::string& log, const std::string& addonId,
                                       const std::string& step) {
  const std::set<std::string> clients = ClientNumbers(log, addonId);
  const std::string marker = step + " PVR add-on instance ";
  std::vector<std::string> lines;
  // Three forms are accepted: the quoted id, the bracketed id closed by its comma, and the bare
  // client number. The last passes an empty `rest`, because the number may end the line.
  for (const std::string& line : LinesWith(log, {marker})) {
    if (line.find(marker + "'" + addonId + "'") != std::string::npos ||
        line.find(marker + "[" + addonId + ",") != std::string::npos ||
        AboutClient(line, marker, "", clients)) {
      lines.push_back(line);
    }
  }
  return lines;
}

// `what` is matched as the beginning of the text after "Updating ", so "channel" would select the
// lines of both channels and channel groups.
std::vector<std::string> UpdateLines(const std::string& log, const std::string& what) {
  return LinesWith(log, {"UpdateFromClients: Updating " + what});
}

}  // namespace kodi_test
