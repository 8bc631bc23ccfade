// SPDX-License-Identifier: GPL-2.0-or-later
#include "request_text.h"

#include <curl/curl.h>

#include <memory>
#include <new>

namespace {
// Bytes from 0x80 up pass, so UTF-8 text is accepted. The unsigned parameter matters: as a
// negative signed char such a byte would compare below 0x20.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

bool HasAny(const std::string& text, bool (*unusable)(unsigned char)) {
  for (const char c : text)
    if (unusable(static_cast<unsigned char>(c))) return true;
  return false;
}

struct CurlFree {
  void operator()(char* text) const { curl_free(text); }
};
using CurlText = std::unique_ptr<char, CurlFree>;

struct UrlFree {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using CurlUrl = std::unique_ptr<CURLU, UrlFree>;
}  // namespace

std::string PercentEncode(const std::string& text) {
  // The handle is unused by libcurl since 7.82; the texts here are far below INT_MAX.
  const CurlText encoded(curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size())));
  // A length of 0 makes libcurl measure the text itself, which for an empty string still gives an
  // empty result, so null here means failure and not "nothing to encode".
  if (!encoded) throw std::bad_alloc();
  return encoded.get();
}

std::string BuildQuery(const ParameterMap& parameters) {
  std::string query;
  for (const auto& [key, value] : parameters) {
    // The query is empty only before the first pair, so {a: "1 2", b: "x"} gives "?a=1%202&b=x".
    query += query.empty() ? '?' : '&';
    query += PercentEncode(key);
    query += '=';
    query += PercentEncode(value);
  }
  return query;
}

// Names and values go in unencoded, so they must have passed IsUsableCookieName and
// IsUsableCookieValue first; a ';' inside one would start another cookie.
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

// '=', ',' and spaces are allowed here, unlike in a name: the first '=' already ends the name.
bool IsUsableCookieValue(const std::string& value) {
  return !HasAny(value, [](unsigned char c) { return IsControl(c) || c == ';'; });
}

std::string HostOf(const std::string& url) {
  const CurlUrl parsed(curl_url());
  char* host = nullptr;
  // Any scheme: the host is what decides where the session cookie goes.
  if (!parsed ||
      curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) !=
          CURLUE_OK ||
      curl_url_get(parsed.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK || !host)
    return std::string();
  // libcurl allocated the host text; the returned string is copied from it before this owner frees
  // it.
  const CurlText owned(host);
  return owned.get();
}
