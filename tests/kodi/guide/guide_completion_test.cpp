// SPDX-License-Identifier: GPL-2.0-or-later
// The judgement of a channel's guide in Kodi, fed what the add-on's service client makes of
// Kodi's window (now - 1 day to now + 3 days) at the hours and dates that once broke it: a
// window that ends just after a midnight, whose last date gives nothing but the programme
// running past the window's end; a 29 February; a year's end. Each time is fixed, so the test
// is the same at any hour.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "DuneloTV.h"
#include "emulator/service_emulator.h"
#include "kodi_guide/guide_completion.h"

namespace {

constexpr int64_t kDay = emulator::kSecondsPerDay;
constexpr int64_t kPast = 1 * kDay;
constexpr int64_t kSpan = kPast + 3 * kDay;

struct WindowCase {
  const char* name;
  int64_t now;  // Kodi's, when it asks
};

// The first channel's guide for Kodi's window at `now`, as the add-on hands it over, and the
// dates it asked.
struct AddonGuide {
  int channelId = 0;
  std::vector<kodi_harness::KodiBroadcast> shown;
  std::vector<std::string> daysAsked;
};

AddonGuide FetchAsTheAddonDoes(int64_t now) {
  emulator::ServiceEmulator::Options options;
  options.now = now;
  emulator::ServiceEmulator service(options);
  service.Start();
  DuneloTV::Options clientOptions;
  clientOptions.apiBaseUrl = service.BaseUrl();
  clientOptions.loginOnConstruction = false;
  DuneloTV client("demo", "demo", clientOptions);
  EXPECT_EQ(client.TryLogin().outcome, LoginResult::Outcome::LoggedIn);
  AddonGuide guide;
  guide.channelId = service.GetLineup().groups.front().channels.front().id;
  const EpgWindow window = client.GetEpg(guide.channelId, now - kPast, now - kPast + kSpan);
  for (const DuneloEpgEntry& e : window.entries) {
    guide.shown.push_back(
        {e.title, kodi_harness::UtcText(e.startTime), kodi_harness::UtcText(e.endTime)});
  }
  guide.daysAsked = kodi_test::DaysAsked(service.Requests(), guide.channelId);
  return guide;
}

// Kodi's "now" known to within a few seconds, as a test knows it.
kodi_test::GuideWindowRange RangeAround(int64_t now) {
  return {now - 3 - kPast, now + 3 - kPast, kSpan};
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "  " + line + "\n";
  return text;
}

void PrintTo(const WindowCase& c, std::ostream* out) { *out << c.name; }

class GuideCompletionTest : public testing::TestWithParam<WindowCase> {};

TEST_P(GuideCompletionTest, TheAddonsWindowIsCompleteAndAnyPartOfItIsNot) {
  const int64_t now = GetParam().now;
  const AddonGuide guide = FetchAsTheAddonDoes(now);
  ASSERT_GT(guide.shown.size(), 10u);
  const kodi_test::GuideWindowRange range = RangeAround(now);
  EXPECT_EQ(Lines(kodi_test::GuideCompletionDifferences(guide.channelId, range, guide.daysAsked,
                                                        guide.shown)),
            "");

  // A broadcast missing, a date not yet asked, a date asked again, nothing stored yet.
  std::vector<kodi_harness::KodiBroadcast> partial = guide.shown;
  partial.erase(partial.begin() + static_cast<std::ptrdiff_t>(partial.size() / 2));
  std::vector<std::string> fewerDays = guide.daysAsked;
  fewerDays.pop_back();
  std::vector<std::string> twice = guide.daysAsked;
  twice.push_back(twice.front());
  for (const auto& [days, shown] :
       {std::pair{guide.daysAsked, partial}, std::pair{fewerDays, guide.shown},
        std::pair{twice, guide.shown},
        std::pair{guide.daysAsked, std::vector<kodi_harness::KodiBroadcast>()}}) {
    EXPECT_FALSE(
        kodi_test::GuideCompletionDifferences(guide.channelId, range, days, shown).empty());
  }
}

// Kodi's window ends at now + 3 days.
INSTANTIATE_TEST_SUITE_P(
    Windows, GuideCompletionTest,
    testing::Values(
        // 00:01 and 00:38 UTC on 6 January 2027
        WindowCase{"EndingAMinuteAfterMidnight", 1799193660 - 3 * kDay},
        WindowCase{"EndingHalfAnHourAfterMidnight", 1799195880 - 3 * kDay},
        WindowCase{"EndingAtMidnight", 1799193600 - 3 * kDay},
        // 29 February 2028, 00:05 UTC, and 1 March 2028, 00:30 UTC
        WindowCase{"EndingOnTheTwentyNinthOfFebruary", 1835395500 - 3 * kDay},
        WindowCase{"EndingJustAfterTheTwentyNinthOfFebruary", 1835483400 - 3 * kDay},
        // 31 December 2026, 23:59:30 UTC, and 00:02 on the new year's day
        WindowCase{"EndingOnTheThirtyFirstOfDecember", 1798761570 - 3 * kDay},
        WindowCase{"EndingJustIntoANewYear", 1798761720 - 3 * kDay}),
    [](const testing::TestParamInfo<WindowCase>& info) { return info.param.name; });

}  // namespace
