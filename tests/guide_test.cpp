// SPDX-License-Identifier: GPL-2.0-or-later
// The programme guide as the host receives it.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "emulator/guide.h"
#include "emulator/long_title_guide.h"
#include "support/addon_fixture.h"
#include "support/case_names.h"

namespace {
using emulator::Answer;
using testsupport::AddonTest;
using testsupport::GuideEntry;
using testsupport::kToday;

constexpr int64_t kDay = 86400;
constexpr int64_t kMidnight = 1363305600;  // 15 March 2013, 00:00:00 UTC

// Runs each test against a started add-on whose recorded requests begin empty, so that what a test
// counts was caused by its own calls.
class GuideTest : public AddonTest {
 protected:
  void SetUp() override {
    AddonTest::SetUp();
    ASSERT_EQ(ADDON_STATUS_OK, Start());
    service->ClearRequests();
  }
  // Each recorded request must carry a day parameter, because the result of find is used
  // unchecked. The list is in the order of asking and keeps repeats, so a date asked twice fails a
  // comparison.
  std::vector<std::string> AskedDays() {
    std::vector<std::string> days;
    for (const auto& r : service->Requests()) days.push_back(r.params.find("day")->second);
    return days;
  }
  // Keeps the order of handing over, so comparing two lists checks the order as well as the
  // titles.
  static std::vector<std::string> Titles(const hostkit::Collector& c) {
    std::vector<std::string> titles;
    for (const auto& e : c.epg) titles.push_back(e.title);
    return titles;
  }
};

// Each programme starts the second the one before it ends, so a window's edge can fall exactly on
// both a start and an end.
const char* const kAbc = R"({"progname":"A","ut_start":1000,"ut_end":2000},
                            {"progname":"B","ut_start":2000,"ut_end":3000},
                            {"progname":"C","ut_start":3000,"ut_end":4000})";

TEST_F(GuideTest, RunsAreChosenByStrictComparisonsWithTheWindow) {
  ServeGuideDays({{"010170", kAbc}});
  // A start must be later than the window's start, while an end may equal the window's end. For
  // 1000-5000, A starts at 1000 and is out; for 999-3000 it is in, and B, ending at 3000, stays.
  // For 2000-3000, B starts too early and C ends too late, so nothing is left.
  const std::tuple<time_t, time_t, std::vector<std::string>> cases[] = {
      {1000, 5000, {"B", "C"}}, {999, 3000, {"A", "B"}}, {2000, 3000, {}}, {0, 3500, {"A", "B"}}};
  for (const auto& [start, end, titles] : cases)
    EXPECT_EQ(titles, Titles(Guide(7, start, end))) << start << "-" << end;
  for (const auto& r : service->Requests()) EXPECT_EQ("cid=7&day=010170", r.rawQuery);
  EXPECT_EQ(4u, service->Requests().size());
}

TEST_F(GuideTest, EmptyWindowsAskNothing) {
  EXPECT_TRUE(Guide(7, kToday, kToday).epg.empty());
  EXPECT_TRUE(Guide(7, kToday + 1, kToday).epg.empty());
  EXPECT_EQ(0u, service->Requests().size());
  // One second is enough of a window to send a request, for the one date that holds it.
  Guide(7, kToday, kToday + 1, PVR_ERROR_SERVER_ERROR);  // the service knows no channel 7
  EXPECT_EQ((std::vector<std::string>{"150313"}), AskedDays());
}

TEST_F(GuideTest, DayCodesAreUtcDatesWhateverTheLocalZone) {
  const char* saved = getenv("TZ");
  // Copied before the loop, since setenv may change the memory that getenv's pointer refers to.
  const std::string previous = saved ? saved : "";
  for (const char* zone : {"America/New_York", "Asia/Tokyo", "Pacific/Kiritimati"}) {
    setenv("TZ", zone, 1);
    tzset();
    service->ClearRequests();
    // 1363303800 is 23:30 UTC on 14 March and 1363305600 is midnight, half an hour later. In Tokyo
    // both fall on the 15th and in New York both on the 14th, so a code made from local time would
    // get one of them wrong in either zone.
    for (time_t t : {time_t(0), time_t(1363303800), time_t(1363305600)})
      Guide(7, t, t + 1, PVR_ERROR_SERVER_ERROR);
    EXPECT_EQ((std::vector<std::string>{"010170", "140313", "150313"}), AskedDays()) << zone;
  }
  // Puts the process back as it was for later tests; a TZ that was not set is removed again, not
  // left behind with an empty value.
  saved ? setenv("TZ", previous.c_str(), 1) : unsetenv("TZ");
  tzset();
}

TEST_F(GuideTest, AsksEveryDateTheWindowTouchesAndStopsAtTheFirstEmptyDate) {
  // Nothing is served for the 17th. That date is asked and ends the window, so d4 on the 18th is
  // never reached although it lies inside.
  ServeGuideDays({{"150313", GuideEntry("d1", kToday + 60, kToday + 3660)},
                  {"160313", GuideEntry("d2", kToday + kDay, kToday + kDay + 3600)},
                  {"180313", GuideEntry("d4", kToday + 3 * kDay, kToday + 3 * kDay + 3600)}});
  EXPECT_EQ((std::vector<std::string>{"d1", "d2"}), Titles(Guide(100, kToday, kToday + 4 * kDay)));
  EXPECT_EQ((std::vector<std::string>{"150313", "160313", "170313"}), AskedDays());
}

TEST_F(GuideTest, TheDateThatHoldsTheEndIsAskedToo) {
  constexpr int64_t k10 = 36000;  // 10:00
  // The 15th's entry starts a minute after 10:00, because a start equal to the window's would be
  // left out. On the 17th, 08:00 to 09:00 fits, but 09:30 to 10:30 ends after the window's 10:00
  // and is dropped.
  ServeGuideDays(
      {{"150313", GuideEntry("15th", kMidnight + k10 + 60, kMidnight + k10 + 3600)},
       {"160313", GuideEntry("16th", kMidnight + kDay, kMidnight + kDay + 3600)},
       {"170313",
        GuideEntry("17th 08:00", kMidnight + 2 * kDay + 28800, kMidnight + 2 * kDay + 32400) + "," +
            GuideEntry("17th 09:30", kMidnight + 2 * kDay + 34200, kMidnight + 2 * kDay + 37800)}});
  // From 10:00 on the 15th to 10:00 on the 17th: the 17th's first ten hours are in the window.
  EXPECT_EQ((std::vector<std::string>{"15th", "16th", "17th 08:00"}),
            Titles(Guide(100, kMidnight + k10, kMidnight + 2 * kDay + k10)));
  EXPECT_EQ((std::vector<std::string>{"150313", "160313", "170313"}), AskedDays());
  // An end exactly at midnight does not ask the date that begins there, but one second more does:
  // the second row ends at 00:00:01 on the 16th and asks it. In the last row the 18th is asked
  // although nothing is served for it, because only an empty date already answered ends the loop.
  const std::tuple<int64_t, int64_t, std::vector<std::string>> windows[] = {
      {kMidnight, kMidnight + 2 * kDay, {"150313", "160313"}},  // nothing ends before its midnight
      {kMidnight + kDay - 1, kMidnight + kDay + 1, {"150313", "160313"}},
      {kMidnight + k10, kMidnight + k10 + 1, {"150313"}},
      {kMidnight + kDay + k10, kMidnight + 3 * kDay + 1, {"160313", "170313", "180313"}},
  };
  for (const auto& [start, end, days] : windows) {
    service->ClearRequests();
    Guide(100, start, end);
    EXPECT_EQ(days, AskedDays()) << start << "-" << end;
  }
}

TEST_F(GuideTest, EmptyOrReversedRunsDoNotEndTheLoop) {
  // The entry called long lasts from midnight on the 15th to 06:00 on the 17th, so it starts no
  // later than the window and ends after it. None of that date's entries fit, but the date is not
  // empty, and only an empty one ends the window.
  ServeGuideDays({{"150313", R"({"progname":"long","ut_start":1363305600,"ut_end":1363500000})"},
                  {"160313", R"({"progname":"next","ut_start":1363395600,"ut_end":1363399200})"}});
  // Inside one long programme the first date's run is reversed; the next date still counts.
  EXPECT_EQ((std::vector<std::string>{"next"}), Titles(Guide(5, kToday, kToday + kDay + 1)));
  EXPECT_EQ(2u, service->Requests().size());
}

TEST_F(GuideTest, BroadcastIdsCountAcrossDatesFromTheChannelId) {
  ServeGuideDays({{"150313", R"({"progname":"a","ut_start":1363352400,"ut_end":1363356000},
                           {"progname":"b","ut_start":1363356000,"ut_end":1363392000})"},
                  {"160313", R"({"progname":"b","ut_start":1363356000,"ut_end":1363392000},
                           {"progname":"c","ut_start":1363392000,"ut_end":1363395600},
                           {"progname":"d","ut_start":1363395600,"ut_end":1363399200})"}});
  const auto guide = Guide(100, kToday, kToday + kDay + 7200);
  // b, listed under both dates, is handed over once.
  ASSERT_EQ((std::vector<std::string>{"a", "b", "c", "d"}), Titles(guide));
  // Ids count the entries handed over, not those listed: the second copy of b uses up none, so c
  // gets 102 and not 103.
  for (unsigned i = 0; i < guide.epg.size(); ++i) {
    EXPECT_EQ(100 + i, guide.epg[i].tag.iUniqueBroadcastId);
    EXPECT_EQ(100u, guide.epg[i].tag.iChannelNumber);
  }
  EXPECT_EQ(1363352400, guide.epg[0].tag.startTime);
  EXPECT_EQ(1363356000, guide.epg[0].tag.endTime);
  // The first entry takes the channel id itself, the largest 32-bit value, so the count passes the
  // limit at the second.
  const auto wrapped = Guide(0xFFFFFFFFu, kToday, kToday + kDay + 7200);
  ASSERT_EQ(4u, wrapped.epg.size());
  EXPECT_EQ(0u, wrapped.epg[1].tag.iUniqueBroadcastId);  // modulo 2^32
}

TEST_F(GuideTest, AProgrammeListedUnderTwoDatesIsHandedOverOnce) {
  const std::string night = GuideEntry("night", kMidnight + kDay - 3600, kMidnight + kDay + 3600);
  // Of the 16th's entries, both exact copies of night go; the one that ends at midnight and the
  // one with another title stay. The 17th's copy goes too, although the 16th's copies were never
  // handed over.
  ServeGuideDays(
      {{"150313", GuideEntry("a", kToday + 60, kToday + 3600) + "," + night + "," + night},
       {"160313", night + "," + GuideEntry("night", kMidnight + kDay - 3600, kMidnight + kDay) +
                      "," +
                      GuideEntry("other title", kMidnight + kDay - 3600, kMidnight + kDay + 3600) +
                      "," + night + "," + GuideEntry("b", kMidnight + kDay + 3600, kToday + kDay)},
       {"170313", night + "," + GuideEntry("c", kToday + kDay, kToday + kDay + 60)}});
  // Within one date a repeat stays, as the service listed it; a later date's copy of the same
  // title, start and end goes, but one that differs in any of them stays.
  EXPECT_EQ((std::vector<std::string>{"a", "night", "night", "night", "other title", "b", "c"}),
            Titles(Guide(100, kToday, kToday + 2 * kDay)));

  // The emulator lists the programme on air at midnight under both dates.
  service->ClearHandlers();
  const auto guide = Guide(101, kToday, kToday + kDay);
  std::map<int64_t, emulator::Programme> expected;  // by start
  for (int64_t day : {kToday, kToday + kDay}) {
    for (const emulator::Programme& p : emulator::GuideForDate(101, day)) {
      // Applies the window's rule, a later start and an end no later than its own. The map holds a
      // programme found under both dates once, as emplace ignores a start it already has, and
      // returns them in order of start for the comparison below.
      if (p.start > kToday && p.end <= kToday + kDay) expected.emplace(p.start, p);
    }
  }
  ASSERT_EQ(expected.size(), guide.epg.size());
  auto p = expected.begin();
  for (size_t i = 0; i < guide.epg.size(); ++i, ++p) {
    EXPECT_EQ(p->second.title, guide.epg[i].title);
    EXPECT_EQ(p->second.start, guide.epg[i].tag.startTime);
    EXPECT_EQ(p->second.end, guide.epg[i].tag.endTime);
  }
}

// Days of the longest titles a day's answer can carry: a window keeps its first entries within
// 32 MiB, says once why it stopped there and asks no later date.
TEST_F(GuideTest, AWindowOfLongTitlesKeepsItsFirstEntriesWithinItsBytes) {
  constexpr std::size_t kBudget = 32 * 1024 * 1024;
  const emulator::LongTitleDays days;
  service->SetHandler("epg", emulator::LongTitleEpg(days));
  // Drops the log lines made by the start, so that the count at the end covers this window alone.
  host->ClearEvents();
  const auto guide = Guide(7, kMidnight, kMidnight + 60 * kDay);
  std::vector<emulator::Programme> window;
  for (int64_t day = 0; day < 60; ++day) {
    for (emulator::Programme& p : emulator::LongTitleGuide(days, kMidnight + day * kDay))
      if (p.start > kMidnight) window.push_back(std::move(p));
  }
  // Shows that the window was cut, and also keeps window[guide.epg.size()] below within its
  // bounds.
  ASSERT_LT(guide.epg.size(), window.size());
  std::size_t bytes = 0;
  for (size_t i = 0; i < guide.epg.size(); ++i) {
    EXPECT_EQ(window[i].title, guide.epg[i].title) << i;
    EXPECT_EQ(window[i].start, guide.epg[i].tag.startTime) << i;
    bytes += guide.epg[i].title.size();
  }
  EXPECT_LE(bytes, kBudget);
  // The kept titles may fall short of the budget by less than two title lengths, so a cut made
  // much too early fails.
  EXPECT_GT(bytes + 2 * days.titleBytes, kBudget);  // cut at the budget, not before
  // The date of the first programme left out is the last one asked.
  const int64_t stop = window[guide.epg.size()].start;
  const auto asked = AskedDays();
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(emulator::DayCode(stop), asked.back());
  // Both the first and the last date are asked, hence the 1: a stop two days after the first date
  // means 2 + 1 = 3 requests.
  EXPECT_EQ(emulator::DayNumber(stop) - emulator::DayNumber(kMidnight) + 1,
            static_cast<int64_t>(asked.size()));
  EXPECT_EQ(1u, LogLines("guide window holds more than 32 MiB").size());
}

// The budget counts what each entry keeps, its record as well as its title: 98,999 programmes of
// 320-byte titles are under 32 MiB on their titles, over it with their records.
TEST_F(GuideTest, AWindowOfManyShortTitlesIsCutByWhatItsEntriesKeep) {
  constexpr std::size_t kBudget = 32 * 1024 * 1024;
  constexpr int kDays = 10;
  // Days of 9,900 programmes: about 3.6 MB an answer, within a day's 4 MiB and 20,000 entries.
  const emulator::LongTitleDays days{9900, 320};
  service->SetHandler("epg", emulator::LongTitleEpg(days));
  host->ClearEvents();
  const auto guide = Guide(7, kMidnight, kMidnight + kDays * kDay);
  std::vector<std::string> window;
  for (int64_t day = 0; day < kDays; ++day) {
    for (emulator::Programme& p : emulator::LongTitleGuide(days, kMidnight + day * kDay))
      if (p.start > kMidnight) window.push_back(std::move(p.title));
  }
  ASSERT_LT(window.size() * days.titleBytes, kBudget);
  ASSERT_LT(guide.epg.size(), window.size());
  std::size_t differ = 0;
  for (size_t i = 0; i < guide.epg.size(); ++i) differ += window[i] != guide.epg[i].title;
  EXPECT_EQ(0u, differ) << "the window's first entries, in order";
  // Cut at the budget, not before: a record takes less than 64 bytes besides its title.
  EXPECT_GT(guide.epg.size() * (days.titleBytes + 64), kBudget);
  EXPECT_EQ(1u, LogLines("guide window holds more than 32 MiB").size());
}

TEST_F(GuideTest, EntriesConvertLenientlyAndEveryOtherFieldStaysZero) {
  // A missing title becomes an empty one, a number becomes text, a missing time becomes 0, true
  // becomes 1, and fractions are cut toward zero. An array as title, text as a time, the time 1e12
  // and an entry that is no object each cost only that entry, which is why the one called last
  // still arrives.
  ServeGuideDays({{"311269", R"({"ut_start":1000.7,"ut_end":2000},
                           {"progname":42,"ut_start":-1000.7,"ut_end":true},
                           {"progname":"no times"},
                           {"progname":["bad"],"ut_start":1,"ut_end":2},
                           {"progname":"bad","ut_start":"1","ut_end":2},
                           {"progname":"bad","ut_start":1e12,"ut_end":2},
                           "not an entry",
                           {"progname":"last","ut_start":7,"ut_end":8})"}});
  // The window starts at 22:36:40 on 31 December 1969, 5000 seconds before zero, which is why the
  // entries are served under 311269.
  const auto guide = Guide(3, -5000, 4000);
  ASSERT_EQ((std::vector<std::string>{"", "42", "no times", "last"}), Titles(guide));
  EXPECT_FALSE(guide.epg[0].titleWasNull);
  EXPECT_EQ(1000, guide.epg[0].tag.startTime);
  EXPECT_EQ(-1000, guide.epg[1].tag.startTime);
  EXPECT_EQ(1, guide.epg[1].tag.endTime);
  EXPECT_EQ(0, guide.epg[2].tag.startTime);
  EXPECT_EQ(0, guide.epg[2].tag.endTime);
  for (const auto& e : guide.epg) {
    // Clears the five fields the add-on fills and compares the rest as raw bytes, so a value in
    // any other field is noticed without naming it.
    EPG_TAG rest = e.tag;
    rest.iUniqueBroadcastId = 0;
    rest.strTitle = nullptr;
    rest.iChannelNumber = 0;
    rest.startTime = 0;
    rest.endTime = 0;
    const EPG_TAG zero{};
    EXPECT_EQ(0, std::memcmp(&rest, &zero, sizeof rest));
  }
}

TEST_F(GuideTest, AnswersWithoutEntriesEndTheWindow) {
  // A guide that says it is empty is an empty guide; an answer that is no guide is a failure.
  const std::pair<const char*, PVR_ERROR> cases[] = {
      {R"({"epg":[]})", PVR_ERROR_NO_ERROR},
      {R"({"epg":null})", PVR_ERROR_NO_ERROR},
      {R"({"epg":{}})", PVR_ERROR_NO_ERROR},
      {R"({})", PVR_ERROR_SERVER_ERROR},
      {R"({"epg":"x"})", PVR_ERROR_SERVER_ERROR},
      {R"({"error":{"code":13},"epg":[]})", PVR_ERROR_SERVER_ERROR},
      {"[]", PVR_ERROR_SERVER_ERROR},
      {"", PVR_ERROR_SERVER_ERROR},
      {"{", PVR_ERROR_SERVER_ERROR},
      {R"({"epg":[{"progname":"x"},{])", PVR_ERROR_SERVER_ERROR},
  };
  // An empty guide and a failure differ in the code returned, but both stop at the first date: one
  // request, although the window goes on for three more days. An error object outweighs the empty
  // list beside it.
  for (const auto& [body, expected] : cases) {
    service->ClearRequests();
    Answer answer;
    answer.body = body;
    service->ScriptAnswer("epg", answer);
    EXPECT_TRUE(Guide(3, kToday, kToday + 3 * kDay, expected).epg.empty()) << body;
    EXPECT_EQ(1u, service->Requests().size()) << body;
  }
}

TEST_F(GuideTest, ALaterDateThatFailsKeepsTheEarlierDates) {
  service->SetHandler("epg", [](const emulator::RecordedRequest& request) {
    Answer answer;
    answer.body = request.rawQuery.find("day=150313") != std::string::npos
                      ? R"({"epg":[{"progname":"a","ut_start":1363348900,"ut_end":1363349900}]})"
                      : "not json";
    return answer;
  });
  // Guide is given no error to expect here, unlike for a first date that fails in the test above.
  // The 16th ends the window, so later dates are not asked.
  EXPECT_EQ((std::vector<std::string>{"a"}), Titles(Guide(3, kToday, kToday + 3 * kDay)));
  EXPECT_EQ((std::vector<std::string>{"150313", "160313"}), AskedDays());
}

TEST_F(GuideTest, HostTimesOutsideTheServiceRangeAreClampedAndNeverWrap) {
  service->SetHandler("epg", [](const emulator::RecordedRequest&) {
    Answer answer;
    answer.body = R"({"epg":[{"progname":"x","ut_start":1,"ut_end":2}]})";
    return answer;
  });
  // Far beyond the service's range: past 2038 where time_t has 64 bits, its very ends where
  // it has 32 (Debian 12's armhf).
  const time_t farFuture = std::numeric_limits<time_t>::max();
  const time_t farPast = std::numeric_limits<time_t>::min();
  Guide(3, time_t(INT_MAX) - 100, farFuture);
  EXPECT_EQ((std::vector<std::string>{"190138"}), AskedDays());  // 19 January 2038, then no wrap
  service->ClearRequests();
  Guide(3, time_t(INT_MAX) - 2 * kDay, time_t(INT_MAX));
  EXPECT_EQ((std::vector<std::string>{"170138", "180138", "190138"}), AskedDays());
  service->ClearRequests();
  Guide(3, farPast, time_t(INT_MIN) + 10);
  EXPECT_EQ((std::vector<std::string>{"131201"}), AskedDays());  // 13 December 1901
}

TEST_F(GuideTest, EmulatorGuideOfADayArrivesInOrder) {
  const auto guide = Guide(101, kMidnight, kMidnight + kDay);
  ASSERT_GT(guide.epg.size(), 5u);
  const auto expected = emulator::GuideForDate(101, kMidnight);
  // The programmes crossing either midnight are left out: one starts at or before the window,
  // the other ends after it.
  ASSERT_EQ(expected.size() - 2, guide.epg.size());
  // The index is one ahead in the expected list to step over the programme already on air at the
  // first midnight.
  for (size_t i = 0; i < guide.epg.size(); ++i) {
    EXPECT_EQ(expected[i + 1].title, guide.epg[i].title);
    EXPECT_EQ(expected[i + 1].start, guide.epg[i].tag.startTime);
  }
}

// From start to the guide of every channel of a whole line-up, as XBMC fills its guide.
TEST_F(GuideTest, EveryChannelOfTheLineupGetsItsGuide) {
  hostkit::Collector channels;
  for (bool radio : {false, true}) Table().GetChannels(channels.Handle(), radio);
  ASSERT_GT(channels.channels.size(), 300u);
  size_t entries = 0;
  for (const PVR_CHANNEL& channel : channels.channels) {
    const auto guide = Guide(channel.iUniqueId, kMidnight, kMidnight + kDay);
    const auto expected = emulator::GuideForDate(static_cast<int>(channel.iUniqueId), kMidnight);
    ASSERT_EQ(expected.size() - 2, guide.epg.size()) << channel.iUniqueId;
    entries += guide.epg.size();
  }
  EXPECT_GT(entries, 300u * 10);
}

// The guide's caps: a date's list and a window each keep their first entries, and one line says
// that the rest were left out. Every programme is distinct and within its date, and the window
// ends one second into the date after the last, which is asked and holds nothing.
struct GuideCapCase {
  const char* name;
  std::vector<int> programmes;  // of each date from the window's start
  std::size_t kept;
  const char* cut;  // the line that says so; none when nothing is cut
};

void PrintTo(const GuideCapCase& c, std::ostream* out) { *out << c.name; }

class GuideCapTest : public GuideTest, public ::testing::WithParamInterface<GuideCapCase> {};

TEST_P(GuideCapTest, KeepsTheFirstEntriesAndSaysSo) {
  constexpr time_t kLength = 4;
  const GuideCapCase& c = GetParam();
  std::map<std::string, std::string> days;
  std::vector<time_t> starts;
  for (std::size_t d = 0; d < c.programmes.size(); ++d) {
    const time_t date = kMidnight + static_cast<time_t>(d) * kDay;
    std::string& day = days[emulator::DayCode(date)];
    for (int i = 0; i < c.programmes[d]; ++i) {
      const time_t start = date + 1 + i * kLength;
      starts.push_back(start);
      day += std::string(i ? "," : "") +
             GuideEntry("p" + std::to_string(starts.size()), start, start + kLength);
    }
  }
  ServeGuideDays(std::move(days));
  host->ClearEvents();
  const hostkit::Collector guide =
      Guide(101, kMidnight, kMidnight + static_cast<time_t>(c.programmes.size()) * kDay + 1);

  std::vector<time_t> kept;
  for (const hostkit::EpgRecord& entry : guide.epg) kept.push_back(entry.tag.startTime);
  starts.resize(c.kept);
  EXPECT_TRUE(kept == starts) << kept.size() << " kept, not the first " << c.kept;
  EXPECT_EQ(c.cut ? std::vector<std::string>{c.cut} : std::vector<std::string>{},
            LogLines("entries; the rest are left out"));
}

INSTANTIATE_TEST_SUITE_P(
    Caps, GuideCapTest,
    ::testing::Values(
        GuideCapCase{"ADateAtItsCap", {20000}, 20000, nullptr},
        GuideCapCase{"ADateOverItsCap",
                     {20005},
                     20000,
                     "The service's guide of one day holds more than 20000 entries; the rest "
                     "are left out"},
        GuideCapCase{"AWindowOverItsCap", std::vector<int>(6, 17000), 100000,
                     "The service's guide window holds more than 100000 entries; the rest are "
                     "left out"}),
    testsupport::CaseByName);
}  // namespace
