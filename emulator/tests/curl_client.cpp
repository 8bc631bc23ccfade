// SPDX-License-Identifier: GPL-2.0-or-later
#include "curl_client.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace emulator_test {
namespace {

// Makes one blocking GET with libcurl and gathers the outcome in a CurlResult. CurlGet sets up a
// fresh handle and passes a Collected to both callbacks, which gives them the request's limits and
// the result to fill. OnHeader and OnBody run inside curl_easy_perform, so both objects outlive
// their use.
struct Collected {
  const CurlRequest* request;
  CurlResult* result;
};

// libcurl always passes 1 as the second argument, so the third alone is the length in bytes.
size_t OnHeader(char* data, size_t, size_t size, void* user) {
  auto* collected = static_cast<Collected*>(user);
  CurlResult& result = *collected->result;
  result.headerBytes += size;
  // The inner min keeps the unsigned subtraction from wrapping. With 65536 bytes to keep and 65000
  // stored, 536 more fit; the rest is counted but not kept.
  const size_t room = collected->request->keptHeaderBytes -
                      std::min(collected->request->keptHeaderBytes, result.headers.size());
  result.headers.append(data, std::min(size, room));
  // Returning anything but the size offered makes libcurl abandon the transfer with a write error.
  return result.headerBytes > collected->request->headerByteLimit ? 0 : size;
}

size_t OnBody(char* data, size_t, size_t size, void* user) {
  static_cast<Collected*>(user)->result->body.append(data, size);
  return size;
}

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

bool CurlResult::HasHeader(const std::string& line) const {
  // The line breaks on both sides demand a whole line, and the one put in front lets the very
  // first line match. Values are lowercased along with names.
  return Lower("\r\n" + headers).find(Lower("\r\n" + line + "\r\n")) != std::string::npos;
}

CurlResult CurlGet(const CurlRequest& request) {
  CurlResult result;
  Collected collected{&request, &result};
  const std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  CURL* handle = easy.get();
  curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROXY, request.proxy.c_str());
  // Without a proxy, "*" exempts every host, so a proxy set in the environment is not used either.
  curl_easy_setopt(handle, CURLOPT_NOPROXY, request.proxy.empty() ? "*" : "");
  // Keeps libcurl from using signals for timeouts, which is unsafe with several threads.
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, &collected);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &collected);
  curl_easy_setopt(handle, CURLOPT_COOKIEFILE, "");  // the cookie engine, nothing read
  for (const std::string& cookie : request.cookies) {
    curl_easy_setopt(handle, CURLOPT_COOKIELIST, cookie.c_str());
  }
  const auto start = std::chrono::steady_clock::now();
  result.code = curl_easy_perform(handle);
  result.elapsed = std::chrono::steady_clock::now() - start;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &result.status);
  // The string belongs to the handle, so it is copied before the handle is cleaned up on return.
  char* next = nullptr;
  if (curl_easy_getinfo(handle, CURLINFO_REDIRECT_URL, &next) == CURLE_OK && next) {
    result.redirectUrl = next;
  }
  return result;
}

}  // namespace emulator_test
