// Display widths and the times a user may write.
#include <gtest/gtest.h>

#include <cstdlib>

#include "text_width.h"
#include "time_text.h"

namespace {

using pvrhost::DisplayWidth;
using pvrhost::FitToWidth;

struct WidthCase {
  const char* text;
  int width;
};

TEST(TextWidthTest, CountsColumnsNotBytes) {
  const WidthCase cases[] = {
      {"Dunelo News", 11},
      {"\xD0\xA0\xD0\xBE\xD1\x81\xD1\x81\xD0\xB8\xD1\x8F 24", 9},  // Россия 24
      {"\xE6\x9D\xB1\xE4\xBA\xAC MX", 7},                           // 東京 MX
      {"\xED\x95\x9C\xEA\xB5\xAD TV", 7},                           // 한국 TV
      {"e\xCC\x81", 1},                                             // e + combining acute
      {"\xFF" "ab", 3},                                             // a stray byte is one column
  };
  for (const WidthCase& c : cases) EXPECT_EQ(c.width, DisplayWidth(c.text)) << c.text;
}

struct FitCase {
  const char* text;
  int width;
  const char* fitted;
};

TEST(TextWidthTest, FitsToExactlyTheWidthWithoutSplittingCharacters) {
  const FitCase cases[] = {
      {"abcdef", 4, "abc\xE2\x80\xA6"},
      {"ab", 4, "ab  "},
      {"\xE6\x9D\xB1\xE4\xBA\xAC", 3, "\xE6\x9D\xB1\xE2\x80\xA6"},  // 東京 -> 東…
      {"\xE6\x9D\xB1\xE4\xBA\xAC", 4, "\xE6\x9D\xB1\xE4\xBA\xAC"},  // fits as it is
      {"\xE6\x9D\xB1\xE4\xBA\xACX", 2, "\xE2\x80\xA6 "},            // no room for 東 and the ellipsis
      {"abc", 0, ""},
  };
  for (const FitCase& c : cases) {
    EXPECT_EQ(c.fitted, FitToWidth(c.text, c.width)) << c.text << " in " << c.width;
    EXPECT_EQ(c.width, DisplayWidth(FitToWidth(c.text, c.width))) << c.text;
  }
}

struct TimeCase {
  const char* text;
  std::optional<time_t> expected;
};

TEST(TimeTextTest, ReadsTheTimesAUserWritesInLocalTime) {
  setenv("TZ", "XYZ-2", 1);  // UTC+2, no daylight saving
  tzset();
  const time_t now = 1363350600;  // 2013-03-15 12:30 UTC = 14:30 local
  const TimeCase cases[] = {
      {"now", now},
      {"1363348800", 1363348800},
      {"2013-03-15 14:00", 1363348800},
      {"2013-03-15", 1363298400},  // local midnight = 22:00 UTC the day before
      {"today", 1363298400},
      {"09:15", 1363331700},
      {"2013-13-01", std::nullopt},
      {"2013-03-15 24:00", std::nullopt},
      {"2013-03-15 12:00x", std::nullopt},
      {"teatime", std::nullopt},
      {"", std::nullopt},
  };
  for (const TimeCase& c : cases) EXPECT_EQ(c.expected, pvrhost::ParseTime(c.text, now)) << c.text;
  EXPECT_EQ("2013-03-15 14:00", pvrhost::FormatLocal(1363348800, "%Y-%m-%d %H:%M"));
  unsetenv("TZ");
  tzset();
}

}  // namespace
