// SPDX-License-Identifier: GPL-2.0-or-later
// Bits of wording the report's tables share.
#pragma once

#include <string>

namespace bench {

inline std::string LineupName(int channels, int groups) {
  return std::to_string(channels) + "/" + std::to_string(groups);
}

inline std::string Counted(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace bench
