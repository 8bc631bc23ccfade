// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <curl/curl.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace emulator_test {

// One GET with libcurl, as the add-on makes it: through the emulator as an HTTP
// proxy unless `proxy` is empty. Header and trailer lines are counted and kept
// up to `keptHeaderBytes`; the transfer is abandoned once more than
// `headerByteLimit` header bytes or `timeout` have gone by.
struct CurlRequest {
  std::string url;
  std::string proxy;
  std::vector<std::string> cookies;  // Netscape cookie-file lines for curl's cookie engine
  bool followRedirects = false;
  std::chrono::milliseconds timeout{5000};
  std::size_t headerByteLimit = 1 << 20;
  std::size_t keptHeaderBytes = 64 << 10;
};

struct CurlResult {
  CURLcode code = CURLE_OK;
  long status = 0;
  std::string headers;  // as received, all hops, trailers included, up to keptHeaderBytes
  std::size_t headerBytes = 0;
  std::string body;
  std::string redirectUrl;  // where curl would go next, when not following
  std::chrono::steady_clock::duration elapsed{};

  bool HasHeader(const std::string& line) const;  // a whole line, case-insensitive name
};

CurlResult CurlGet(const CurlRequest& request);

}  // namespace emulator_test
