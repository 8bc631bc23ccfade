// SPDX-License-Identifier: GPL-2.0-or-later
#include "redirect_urls.h"

#include <cctype>

namespace emulator {
namespace {

struct UrlParts {
  std::string scheme;  // without "://"
  std::string host;
  std::string port;  // empty when none is given
  std::string rest;  // path and query, from the first '/' or '?'
};

UrlParts Split(const std::string& url) {
  UrlParts parts;
  size_t at = url.find("://");
  if (at == std::string::npos) {
    parts.scheme = "http";
    at = 0;
  } else {
    parts.scheme = url.substr(0, at);
    at += 3;
  }
  const size_t restAt = url.find_first_of("/?", at);
  const std::string authority = url.substr(at, restAt == std::string::npos ? restAt : restAt - at);
  parts.rest = restAt == std::string::npos ? "/" : url.substr(restAt);
  const size_t colon = authority.rfind(':');
  // A colon inside an IPv6 literal is no port separator: "[::1]" stays whole as the host, while
  // "[::1]:80" gives port 80.
  if (colon != std::string::npos && authority.find(']', colon) == std::string::npos) {
    parts.host = authority.substr(0, colon);
    parts.port = authority.substr(colon + 1);
  } else {
    parts.host = authority;
  }
  return parts;
}

std::string Join(const UrlParts& parts) {
  return parts.scheme + "://" + parts.host + (parts.port.empty() ? "" : ":" + parts.port) +
         parts.rest;
}

}  // namespace

std::string WithPort(const std::string& url, int port) {
  UrlParts parts = Split(url);
  parts.port = std::to_string(port);
  return Join(parts);
}

std::string WithScheme(const std::string& url, const std::string& scheme) {
  UrlParts parts = Split(url);
  parts.scheme = scheme;
  return Join(parts);
}

std::string WithRecasedHost(const std::string& url) {
  UrlParts parts = Split(url);
  const size_t firstDot = parts.host.find('.');
  const size_t lastDot = parts.host.rfind('.');
  bool labelStart = true;
  for (size_t i = 0; i < parts.host.size(); ++i) {
    char& c = parts.host[i];
    // In "api.dunelo.tv" the dots are at 3 and 10, so indexes 0-2 and 11-12 are all capitals and
    // only the "d" at 4 is raised between them. A host without dots becomes all capitals.
    const bool wholeLabel = firstDot == std::string::npos || i < firstDot || i > lastDot;
    // toupper and tolower are undefined for negative values, which a plain char can hold.
    const unsigned char u = static_cast<unsigned char>(c);
    c = static_cast<char>(wholeLabel || labelStart ? std::toupper(u) : std::tolower(u));
    labelStart = c == '.';
  }
  return Join(parts);
}

}  // namespace emulator
