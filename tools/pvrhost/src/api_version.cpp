// SPDX-License-Identifier: GPL-2.0-or-later
#include "api_version.h"

#include <cstdlib>

namespace pvrhost {

// Walks both texts part by part, reading each part as a number, so "1.10" is newer than "1.9". A
// text that has ended keeps reading as 0, which makes "1.6" equal to "1.6.0".
int CompareVersions(const std::string& a, const std::string& b) {
  const char* pa = a.c_str();
  const char* pb = b.c_str();
  while (*pa != '\0' || *pb != '\0') {
    char* endA = nullptr;
    char* endB = nullptr;
    const long partA = std::strtol(pa, &endA, 10);
    const long partB = std::strtol(pb, &endB, 10);
    if (partA != partB) return partA < partB ? -1 : 1;
    pa = *endA == '.' ? endA + 1 : endA + (*endA != '\0');
    pb = *endB == '.' ? endB + 1 : endB + (*endB != '\0');
  }
  return 0;
}

bool ApiCompatible(const std::string& addonApi, const std::string& addonMinimum) {
  // An empty add-on API is refused here, while an empty minimum compares as 0 and passes.
  return !addonApi.empty() && CompareVersions(addonApi, kHostMinimumApiVersion) >= 0 &&
         CompareVersions(addonMinimum, kHostApiVersion) <= 0;
}

}  // namespace pvrhost
