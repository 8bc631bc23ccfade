// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <gtest/gtest.h>
#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "emulator/service_emulator.h"

namespace emulator_test {

// Gives the emulator tests a common clock, common addresses and small helpers, so that the
// services they start behave alike. SmallOptions fixes the time to kNow, which keeps results
// independent of the day the tests run.
inline constexpr int64_t kNow = 1705320000;  // 2024-01-15 12:00 UTC
inline constexpr size_t kMebibyte = 1 << 20;
inline const std::string kApi = "http://api.dunelo.tv/v2.0/json/";
inline const std::string kLoginPath = "/v2.0/json/login?login=demo&pass=demo";

inline Json::Value Parse(const std::string& body) {
  Json::Value value;
  std::string errors;
  std::istringstream in(body);
  if (!Json::parseFromStream(Json::CharReaderBuilder(), in, &value, &errors)) {
    // The failure is recorded but the test goes on, so callers still receive a value.
    ADD_FAILURE() << errors << ": " << body.substr(0, 200);
  }
  return value;
}

// A line for curl's cookie engine: the cookie a browser would keep for the service.
inline std::string CookieLine(const std::string& name, const std::string& value) {
  // The tab-separated fields are domain, subdomains, path, secure, expiry, name and value; expiry
  // 0 makes it a session cookie.
  return "api.dunelo.tv\tFALSE\t/\tFALSE\t0\t" + name + "\t" + value;
}

inline emulator::ServiceEmulator::Options SmallOptions() {
  emulator::ServiceEmulator::Options options;
  options.now = kNow;
  options.threads = 8;
  return options;
}

}  // namespace emulator_test
