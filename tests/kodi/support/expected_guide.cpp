// SPDX-License-Identifier: GPL-2.0-or-later
#include "expected_guide.h"

#include <map>

namespace kodi_test {

// Gathers the emulator's programmes for each day the candidate windows can touch, then sorts them
// by overlap into allowed and by containment into required. With from between 100 and 110 and span
// 50, a programme must lie within 110 to 150 to be required, while overlapping 100 to 160 is
// enough to be allowed.
GuideExpectation ExpectGuide(int channelId, int64_t earliestFrom, int64_t latestFrom,
                             int64_t span) {
  // By start time: the programme running at midnight is listed under both dates.
  std::map<int64_t, emulator::Programme> programmes;
  for (int64_t day = emulator::DayNumber(earliestFrom);
       day <= emulator::DayNumber(latestFrom + span); ++day) {
    for (const emulator::Programme& p :
         emulator::GuideForDate(channelId, day * emulator::kSecondsPerDay)) {
      programmes.emplace(p.start, p);
    }
  }
  GuideExpectation expected;
  for (const auto& [start, p] : programmes) {
    if (p.end > earliestFrom && p.start < latestFrom + span) {
      expected.allowed.push_back(p);
    }
    if (p.start >= latestFrom && p.end <= earliestFrom + span) {
      expected.required.push_back(p);
    }
  }
  return expected;
}

}  // namespace kodi_test
