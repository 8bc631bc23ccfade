// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "emulator/guide.h"
#include "emulator/lineup.h"

namespace emulator {

// Bodies of the service's answers, compact JSON with raw UTF-8. With `realNumbers` an
// answer also carries real numbers in members a client ignores (see Options::realNumbers).
struct RealNumbers {
  bool on = false;
  int64_t now = 0;  // the servertime's whole seconds
};

std::string ErrorBody(int code, const std::string& message);
std::string LoginBody(const std::string& sid, const std::string& sidName, const std::string& login,
                      int64_t now, RealNumbers reals = {});
std::string ResultOkBody(RealNumbers reals = {});
std::string ChannelListBody(const Lineup& lineup, RealNumbers reals = {});
std::string UrlBody(const std::string& url, RealNumbers reals = {});
std::string EpgBody(const std::vector<Programme>& programmes, RealNumbers reals = {});
// Valid JSON of exactly `size` bytes (at least 16).
std::string PaddedBody(size_t size);

}  // namespace emulator
