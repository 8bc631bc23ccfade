// SPDX-License-Identifier: GPL-2.0-or-later
// The texts that go on the wire with a service request: query and cookie header.
#pragma once

#include <map>
#include <string>

// Request parameters and the cookie jar: iterated in ascending unsigned byte order of the keys
// (std::char_traits<char> compares as unsigned char).
using ParameterMap = std::map<std::string, std::string>;

// Every byte but A-Z a-z 0-9 - . _ ~ as %XX (upper-case hex): curl_easy_escape's encoding.
std::string PercentEncode(const std::string& text);

// "?k1=v1&k2=v2" with every key and value percent-encoded; empty for no parameters.
std::string BuildQuery(const ParameterMap& parameters);

// "name1=value1; name2=value2"; empty for an empty jar.
std::string CookieHeaderText(const ParameterMap& cookies);

// Whether a session cookie from a login answer can go into a header unchanged:
// no control characters anywhere, and no separators in the name or the value.
bool IsUsableCookieName(const std::string& name);
bool IsUsableCookieValue(const std::string& value);

// The host name of an absolute URL ("api.dunelo.tv" of "http://api.dunelo.tv/v2.0/json/"),
// without user, port or path, as libcurl's URL parser reads it; empty for no URL.
std::string HostOf(const std::string& url);
