// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace emulator {

// Where a request goes, whether it came in origin form ("/v2.0/json/epg?...")
// or, through the proxy port, in absolute form ("http://api.dunelo.tv/v2.0/json/epg?...").
struct RequestTarget {
  std::string path;      // without scheme and host
  std::string rawQuery;  // after the first '?', undecoded
  std::string function;  // API function name; empty when the path is not under /v2.0/json/
};

RequestTarget ParseRequestTarget(const std::string& target);

// %XX sequences become bytes; '+' becomes a blank when `plusIsBlank` (form encoding).
// Malformed escapes are kept as they are.
std::string PercentDecode(std::string_view text, bool plusIsBlank);

std::multimap<std::string, std::string> ParseQuery(std::string_view rawQuery);

// "a=1; b=2" into its pairs, in the order given.
std::vector<std::pair<std::string, std::string>> ParseCookieHeader(std::string_view header);

}  // namespace emulator
