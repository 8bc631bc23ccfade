// SPDX-License-Identifier: GPL-2.0-or-later
#include "bare_fetch.h"

#include <json/json.h>

#include <stdexcept>

namespace bench {
namespace {

// Plain http, so that the http_proxy variable UseProxy sets applies to these requests.
constexpr const char* kApiBase = "http://api.dunelo.tv/v2.0/json/";

// libcurl may hand over one answer in several pieces, so each is appended. Returning a count other
// than the one received would make libcurl abort the transfer.
size_t Append(char* data, size_t size, size_t count, void* text) {
  static_cast<std::string*>(text)->append(data, size * count);
  return size * count;
}

bool Parse(const std::string& text, Json::Value& root) {
  const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
  return reader->parse(text.data(), text.data() + text.size(), &root, nullptr);
}

}  // namespace

BareFetch::BareFetch() : handle_(curl_easy_init()) {
  if (!handle_) {
    throw std::runtime_error("curl_easy_init failed");
  }
  Json::Value login;
  // This first Get runs before a cookie is set. The object test must come before the member
  // lookups, which JsonCpp refuses on values such as arrays.
  if (!Parse(Get("login?login=demo&pass=demo"), login) || !login.isObject() ||
      !login["sid"].isString()) {
    throw std::runtime_error("the bare client's login failed");
  }
  const std::string header =
      "Cookie: " + login["sid_name"].asString() + "=" + login["sid"].asString();
  // libcurl keeps only the pointer to this list, so cookie_ holds it for as long as requests are
  // made. The option stays on the handle, so later calls of Get send the cookie too.
  cookie_.reset(curl_slist_append(nullptr, header.c_str()));
  curl_easy_setopt(handle_.get(), CURLOPT_HTTPHEADER, cookie_.get());
}

std::string BareFetch::Get(const std::string& function) {
  std::string answer;
  const std::string url = kApiBase + function;
  curl_easy_setopt(handle_.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle_.get(), CURLOPT_WRITEFUNCTION, &Append);
  curl_easy_setopt(handle_.get(), CURLOPT_WRITEDATA, &answer);
  // A failed transfer yields an empty string rather than a partial answer. Parse then fails, so
  // the constructor throws and FetchAndParse returns 0.
  if (curl_easy_perform(handle_.get()) != CURLE_OK) {
    answer.clear();
  }
  return answer;
}

std::size_t BareFetch::FetchAndParse(const std::string& functionAndQuery, const char* member) {
  const std::string answer = Get(functionAndQuery);
  Json::Value root;
  return Parse(answer, root) && root.isObject() && root.isMember(member) ? answer.size() : 0;
}

}  // namespace bench
