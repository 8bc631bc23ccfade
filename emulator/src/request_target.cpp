// SPDX-License-Identifier: GPL-2.0-or-later
#include "request_target.h"

namespace emulator {
namespace {

// Splits a request target into path, query and API function name, and breaks query strings and
// cookie headers into pairs. ParseRequestTarget keeps path and query undecoded and decodes a copy
// of the path only to find the function. ParseQuery cuts at '&' and '=' before it decodes, so an
// escaped separator stays inside its key or value. The parsers walk string_views over the caller's
// text and return strings of their own.
constexpr std::string_view kApiPrefix = "/v2.0/json/";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Lowers only `text`, so `prefix` must already be in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) {
    return false;
  }
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) {
      return false;
    }
  }
  return true;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

RequestTarget ParseRequestTarget(const std::string& target) {
  std::string_view rest = target;
  for (std::string_view scheme : {"http://", "https://"}) {
    if (StartsWithNoCase(rest, scheme)) {
      rest.remove_prefix(scheme.size());
      const size_t slash = rest.find_first_of("/?");
      // A bare host stands for the root path. The literal has static storage, so the view stays
      // valid.
      rest = slash == std::string_view::npos ? std::string_view("/") : rest.substr(slash);
      break;
    }
  }
  RequestTarget result;
  const size_t question = rest.find('?');
  result.path = std::string(rest.substr(0, question));
  if (question != std::string_view::npos) {
    result.rawQuery = std::string(rest.substr(question + 1));
  }
  const std::string decodedPath = PercentDecode(result.path, false);
  // The match runs on the decoded path, so an escaped prefix counts too; a path shorter than the
  // prefix compares unequal.
  if (decodedPath.compare(0, kApiPrefix.size(), kApiPrefix) == 0) {
    result.function = decodedPath.substr(kApiPrefix.size());
  }
  return result;
}

std::string PercentDecode(std::string_view text, bool plusIsBlank) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Both digits must lie inside the text: "%41" gives 'A', while "%4" and "%zz" fall through and
    // keep their '%'.
    if (c == '%' && i + 2 < text.size()) {
      const int high = HexValue(text[i + 1]);
      const int low = HexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    out.push_back(plusIsBlank && c == '+' ? ' ' : c);
  }
  return out;
}

std::multimap<std::string, std::string> ParseQuery(std::string_view rawQuery) {
  std::multimap<std::string, std::string> params;
  while (!rawQuery.empty()) {
    const size_t amp = rawQuery.find('&');
    const std::string_view pair = rawQuery.substr(0, amp);
    rawQuery = amp == std::string_view::npos ? std::string_view() : rawQuery.substr(amp + 1);
    if (pair.empty()) {
      continue;
    }
    // Only the first '=' splits: "a=b=c" gives a and "b=c", and a lone "a" gets an empty value.
    const size_t eq = pair.find('=');
    const std::string_view key = pair.substr(0, eq);
    const std::string_view value =
        eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
    params.emplace(PercentDecode(key, true), PercentDecode(value, true));
  }
  return params;
}

std::vector<std::pair<std::string, std::string>> ParseCookieHeader(std::string_view header) {
  std::vector<std::pair<std::string, std::string>> cookies;
  while (!header.empty()) {
    const size_t semicolon = header.find(';');
    const std::string_view item = Trim(header.substr(0, semicolon));
    header =
        semicolon == std::string_view::npos ? std::string_view() : header.substr(semicolon + 1);
    const size_t eq = item.find('=');
    // Items without '=' or without a name are dropped. Unlike query values, cookie values are not
    // percent-decoded.
    if (eq == std::string_view::npos || eq == 0) {
      continue;
    }
    cookies.emplace_back(std::string(Trim(item.substr(0, eq))),
                         std::string(Trim(item.substr(eq + 1))));
  }
  return cookies;
}

}  // namespace emulator
