// SPDX-License-Identifier: GPL-2.0-or-later
// What the service client's log lets out: each kind of message once a minute, the next one
// counting the rest, and texts from outside without secrets or control bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log_limiter.h"
#include "service_log.h"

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

struct SanitiseCase {
  const char* what;
  std::vector<std::string> accountSecrets;  // in the order the client adds them
  std::vector<std::string> sessionSecrets;  // the cookie jar's values
  std::string text;
  std::string logged;
};

// A secret shows in no part: not the rest of one that holds another or overlaps it, not its
// head before the cut. Control bytes become '?'.
TEST(ServiceLogTest, SecretsAreHiddenWholeAndControlBytesReplaced) {
  // 297 bytes, so that a secret after them straddles the 300-byte cut.
  const std::string head(297, 'x');
  const SanitiseCase cases[] = {
      {"the password inside the session id",
       {"Tulip9"},
       {"Tulip9Marmot"},
       "sid=Tulip9Marmot pass=Tulip9",
       "sid=*** pass=***"},
      {"the session id inside the password",
       {"Tulip9Marmot"},
       {"Marmot"},
       "pass=Tulip9Marmot sid=Marmot",
       "pass=*** sid=***"},
      {"a password and a session id that overlap",
       {"Tulip9Mar"},
       {"9Marmot"},
       "id=Tulip9Marmot, again Tulip9Mar",
       "id=***, again ***"},
      {"the password inside its percent-encoded form",
       {"50%", "50%25"},
       {},
       "pass=50%25 or 50%",
       "pass=*** or ***"},
      {"a password across the cut",
       {"Tulip9Marmot"},
       {},
       head + "Tulip9Marmot and more",
       head + "***"},
      {"a session id across the cut",
       {},
       {"Tulip9Marmot"},
       head + "Tulip9Marmot and more",
       head + "***"},
      {"a DEL", {}, {}, "no\x7Fguide", "no?guide"},
      {"a DEL after UTF-8", {}, {}, "Sp\xC3\xA4t\x7F", "Sp\xC3\xA4t?"},
  };
  for (const SanitiseCase& c : cases) {
    ServiceLog log(nullptr);
    for (const std::string& secret : c.accountSecrets) log.AddSecret(secret);
    log.SetSessionSecrets(c.sessionSecrets);
    EXPECT_EQ(c.logged, log.Sanitise(c.text)) << c.what;
  }
}
}  // namespace
