// SPDX-License-Identifier: GPL-2.0-or-later
#include "request_text.h"

namespace {
bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

bool HasAny(const std::string& text, bool (*unusable)(unsigned char)) {
  for (const char c : text)
    if (unusable(static_cast<unsigned char>(c))) return true;
  return false;
}
}  // namespace

std::string PercentEncode(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsUnreserved(byte)) {
      encoded += c;
    } else {
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0x0F];
    }
  }
  return encoded;
}

std::string BuildQuery(const ParameterMap& parameters) {
  std::string query;
  for (const auto& [key, value] : parameters) {
    query += query.empty() ? '?' : '&';
    query += PercentEncode(key);
    query += '=';
    query += PercentEncode(value);
  }
  return query;
}

std::string CookieHeaderText(const ParameterMap& cookies) {
  std::string text;
  for (const auto& [name, value] : cookies) {
    if (!text.empty()) text += "; ";
    text += name;
    text += '=';
    text += value;
  }
  return text;
}

bool IsUsableCookieName(const std::string& name) {
  return !HasAny(name, [](unsigned char c) {
    return IsControl(c) || c == ';' || c == '=' || c == ',' || c == ' ';
  });
}

bool IsUsableCookieValue(const std::string& value) {
  return !HasAny(value, [](unsigned char c) { return IsControl(c) || c == ';'; });
}

std::string HostOf(const std::string& url) {
  std::size_t begin = url.find("://");
  begin = begin == std::string::npos ? 0 : begin + 3;
  std::size_t end = url.find_first_of("/?#", begin);
  if (end == std::string::npos) end = url.size();
  std::string authority = url.substr(begin, end - begin);
  if (const std::size_t at = authority.rfind('@'); at != std::string::npos)
    authority.erase(0, at + 1);
  if (!authority.empty() && authority[0] == '[') {
    const std::size_t close = authority.find(']');
    return authority.substr(0, close == std::string::npos ? authority.size() : close + 1);
  }
  if (const std::size_t colon = authority.find(':'); colon != std::string::npos)
    authority.erase(colon);
  return authority;
}
