// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>

namespace emulator {

// Variants of an absolute http(s) URL that name the same host, for redirects
// that tempt a client to carry its session cookie along. The path and query are
// kept as they are.
std::string WithPort(const std::string& url, int port);
std::string WithScheme(const std::string& url, const std::string& scheme);
// The first and last labels of the host in capitals, the others capitalised:
// "api.dunelo.tv" becomes "API.Dunelo.TV".
std::string WithRecasedHost(const std::string& url);

}  // namespace emulator
