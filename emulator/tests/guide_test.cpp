// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "emulator/guide.h"

namespace emulator {
namespace {

// Checks that a channel's guide is a pure function of channel and UTC date, and that day codes
// convert both ways. GuideForDate is called for neighbouring days and the lists are compared
// programme by programme, so a client can join days without a hole or a clash. The day code cases
// then go through DayCode and back through ParseDayCode.
constexpr int64_t kJan15th2024 = 1705276800;  // 2024-01-15 00:00 UTC

bool Same(const Programme& a, const Programme& b) {
  return a.title == b.title && a.start == b.start && a.end == b.end;
}

TEST(Guide, DependsOnlyOnChannelAndDate) {
  const auto morning = GuideForDate(101, kJan15th2024 + 3600);
  const auto evening = GuideForDate(101, kJan15th2024 + 23 * 3600);
  ASSERT_EQ(morning.size(), evening.size());
  for (size_t i = 0; i < morning.size(); ++i) {
    EXPECT_TRUE(Same(morning[i], evening[i])) << i;
  }
  const auto other = GuideForDate(102, kJan15th2024);
  // The size test comes first, so the second programmes are compared when both lists have the same
  // length.
  EXPECT_FALSE(other.size() == morning.size() && Same(other[1], morning[1]));
}

TEST(Guide, CoversEachDateInOrderAndSharesTheMidnightProgramme) {
  int gaps = 0;
  for (int channel : {101, 305, 1103, 5000}) {
    for (int64_t day = -2; day < 12; ++day) {
      const int64_t midnight = kJan15th2024 + day * kSecondsPerDay;
      const auto today = GuideForDate(channel, midnight);
      const auto tomorrow = GuideForDate(channel, midnight + kSecondsPerDay);
      ASSERT_GE(today.size(), 6u);
      // The first programme has to straddle midnight: it starts on the day before and ends on this
      // date.
      EXPECT_LT(today.front().start, midnight);
      EXPECT_GT(today.front().end, midnight);
      EXPECT_TRUE(Same(today.back(), tomorrow.front())) << channel << " day " << day;
      for (size_t i = 0; i < today.size(); ++i) {
        const Programme& p = today[i];
        EXPECT_FALSE(p.title.empty());
        EXPECT_GE(p.end - p.start, 5 * 60);
        EXPECT_LE(p.end - p.start, 3 * 3600);
        if (i > 0) {
          // Overlaps are forbidden but pauses are allowed; gaps counts the pauses over all 56
          // guides.
          EXPECT_GE(p.start, today[i - 1].end);
          gaps += p.start > today[i - 1].end ? 1 : 0;
        }
      }
    }
  }
  EXPECT_GT(gaps, 0);
}

TEST(DayCode, NamesTheUtcDate) {
  struct Case {
    int64_t time;
    const char* code;
  };
  // Time -1 needs rounding down to 31 December 1969; rounding towards zero would give 010170.
  for (const Case& c : {Case{0, "010170"}, Case{-1, "311269"}, Case{951825599, "290200"},
                        Case{kJan15th2024 - 1, "140124"}, Case{kJan15th2024, "150124"}}) {
    EXPECT_EQ(DayCode(c.time), c.code) << c.time;
    if (c.time >= 946684800) {  // codes name years 2000-2099 only
      EXPECT_EQ(ParseDayCode(c.code), DayNumber(c.time)) << c.code;
    }
  }
  for (const char* bad :
       {"", "15012", "1501245", "320124", "290223", "001224", "15a124", "151324"}) {
    EXPECT_FALSE(ParseDayCode(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace emulator
