// SPDX-License-Identifier: GPL-2.0-or-later
#include "kodi_guide/expected_guide.h"

#include <map>

namespace kodi_test {

GuideExpectation ExpectGuide(int channelId, const GuideWindowRange& range) {
  const int64_t earliestEnd = range.earliestFrom + range.span;
  const int64_t latestEnd = range.latestFrom + range.span;
  // By start time: the programme running at midnight is listed under both dates.
  std::map<int64_t, emulator::Programme> programmes;
  for (int64_t day = emulator::DayNumber(range.earliestFrom); day <= emulator::DayNumber(latestEnd);
       ++day) {
    for (const emulator::Programme& p :
         emulator::GuideForDate(channelId, day * emulator::kSecondsPerDay)) {
      // Dates are walked in ascending order and emplace leaves an existing key alone, so a
      // programme listed under two dates is kept once.
      programmes.emplace(p.start, p);
    }
  }
  GuideExpectation expected;
  for (const auto& [start, p] : programmes) {
    // Strict on both sides: a programme ending exactly at earliestFrom or starting exactly at
    // latestEnd overlaps no window.
    if (p.end > range.earliestFrom && p.start < latestEnd) {
      expected.allowed.push_back(p);
    }
    // With starts 100 to 110 and span 50, only programmes within 110 to 150 are required.
    if (p.start >= range.latestFrom && p.end <= earliestEnd) {
      expected.required.push_back(p);
    }
  }
  return expected;
}

}  // namespace kodi_test
