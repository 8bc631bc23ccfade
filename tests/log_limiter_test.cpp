// SPDX-License-Identifier: GPL-2.0-or-later
// The log's flood guard: each kind of message once a minute, the next one counting the rest.
#include <gtest/gtest.h>

#include "log_limiter.h"
#include "service_log.h"
#include "text_cut.h"

namespace {
using std::chrono::seconds;

TEST(LogLimiterTest, RepeatsAtMostOnceAMinuteWithACountOfWhatWasLeftOut) {
  LogLimiter limiter;
  const auto t0 = LogLimiter::Clock::time_point{};
  EXPECT_EQ("down", limiter.Admit("a", "down", t0).value_or("-"));
  EXPECT_FALSE(limiter.Admit("a", "down", t0 + seconds(1)));
  EXPECT_FALSE(limiter.Admit("a", "down", t0 + seconds(59)));
  EXPECT_EQ("other", limiter.Admit("b", "other", t0 + seconds(2)).value_or("-"));  // its own kind
  EXPECT_EQ("down (2 more like this left out in the last 60 s)",
            limiter.Admit("a", "down", t0 + seconds(60)).value_or("-"));
  EXPECT_EQ("down", limiter.Admit("a", "down", t0 + seconds(200)).value_or("-"));
}

TEST(ServiceLogTest, OutsideTextsLoseSecretsAndControlBytes) {
  ServiceLog log(nullptr);
  log.AddSecret("hunter2");
  log.AddSecret("");
  EXPECT_EQ("pass=*** and ***!", log.Sanitise("pass=hunter2 and hunter2!"));
  EXPECT_EQ("a?b?c", log.Sanitise("a\nb\x1b"
                                  "c"));
  EXPECT_EQ(300u, log.Sanitise(std::string(1000, 'x')).size());
}

TEST(TextCutTest, CutsEndOnACharacterBoundary) {
  const std::string euro = "\xE2\x82\xAC";  // three bytes
  const std::pair<std::string, std::size_t> cases[] = {
      {"abc", 3},         {"a" + euro, 4},       {"ab" + euro, 2}, {"abc" + euro, 3},
      {"abcd" + euro, 4}, {"a" + euro + "b", 4}, {euro + euro, 3},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(expected, Utf8CutLength(text, 4)) << text;
  EXPECT_EQ(4u, Utf8CutLength(euro + "a", 4));            // the character ends at the bound
  EXPECT_EQ(4u, Utf8CutLength("ab\x80\x80\x80\x80", 4));  // stray continuation bytes are bytes
}
}  // namespace
