#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "emulator/guide.h"
#include "emulator/lineup.h"

namespace emulator {

// Bodies of the service's answers, compact JSON with raw UTF-8.
std::string ErrorBody(int code, const std::string& message);
std::string LoginBody(const std::string& sid, const std::string& sidName,
                      const std::string& login, int64_t now);
std::string ResultOkBody();
std::string ChannelListBody(const Lineup& lineup);
std::string UrlBody(const std::string& url);
std::string EpgBody(const std::vector<Programme>& programmes);
// Valid JSON of exactly `size` bytes (at least 16).
std::string PaddedBody(size_t size);

}  // namespace emulator
