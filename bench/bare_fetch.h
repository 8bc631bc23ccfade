// SPDX-License-Identifier: GPL-2.0-or-later
// The floor under the add-on's requests: one libcurl easy handle, logged in
// once, then each answer fetched over the same connection into a string and
// parsed once by JsonCpp with its default settings.
#pragma once

#include <curl/curl.h>

#include <memory>
#include <string>

namespace bench {

class BareFetch {
 public:
  // Logs in, outside any measurement. Throws std::runtime_error on failure.
  BareFetch();
  BareFetch(const BareFetch&) = delete;
  BareFetch& operator=(const BareFetch&) = delete;

  // The measured request, e.g. ("channel_list", "groups"): returns the answer's size,
  // 0 when it was not an object with that member.
  std::size_t FetchAndParse(const std::string& functionAndQuery, const char* member);

 private:
  struct EasyCleanup {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
  };
  struct SlistFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
  };

  std::string Get(const std::string& function);

  std::unique_ptr<CURL, EasyCleanup> handle_;
  std::unique_ptr<curl_slist, SlistFree> cookie_;
};

}  // namespace bench
