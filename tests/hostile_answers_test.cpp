// SPDX-License-Identifier: GPL-2.0-or-later
// What a hostile service's answers come to in the host: group names as published, stream URL
// bytes, the cookie jar's size, and where the session cookie goes after a redirect.
#include <ctime>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "emulator/guide.h"
#include "support/addon_test.h"

namespace {
using emulator::Fault;
using testsupport::AddonTest;
using testsupport::GuideEntry;
using testsupport::JsonAnswer;

std::string Group(const std::string& nameJson, const std::vector<int>& ids) {
  std::string group = R"({"name":)" + nameJson + R"(,"channels":[)";
  for (std::size_t i = 0; i < ids.size(); ++i)
    group += (i ? "," : "") + std::string(R"({"id":")") + std::to_string(ids[i]) +
             R"(","name":"c","icon":"","is_video":true})";
  return group + "]}";
}

// The add-on is already running when a test body begins; a failed start is fatal in SetUp, so the
// body is then skipped. A test that needs other login settings has to call Stop before it changes
// them and starts again.
class HostileAnswersTest : public AddonTest {
 protected:
  void SetUp() override {
    AddonTest::SetUp();
    ASSERT_EQ(ADDON_STATUS_OK, Start());
  }
  std::vector<std::string> GroupNames() {
    std::vector<std::string> names;
    for (const PVR_CHANNEL_GROUP& g : Groups(false).groups) names.emplace_back(g.strGroupName);
    return names;
  }
  // Asks for the members by the published name and also checks that every record carries that same
  // name back, so a cut name has to match in both directions.
  std::vector<unsigned int> MemberIds(const std::string& name) {
    std::vector<unsigned int> ids;
    for (const PVR_CHANNEL_GROUP_MEMBER& m : Members(name).members) {
      EXPECT_EQ(name, m.strGroupName);
      ids.push_back(m.iChannelUniqueId);
    }
    return ids;
  }
};

TEST_F(HostileAnswersTest, GroupsAreKnownByTheNameAsPublished) {
  const std::string a1023(1023, 'a');
  const std::string euro = "\xE2\x82\xAC";
  // With the three-byte euro sign this makes 1025 bytes, and only one byte of the sign would fit
  // within 1023. The whole character has to go, which leaves 1022 bytes and a group distinct from
  // a1023.
  const std::string a1022(1022, 'a');
  // A four-byte character with one, two or three of its bytes inside the bound, or all four.
  const std::string smiley = "\xF0\x9F\x98\x80";
  // Each length gets its own letter so that the shortened names stay distinct: 1022 'a's here
  // would fall into the same group as the euro case.
  const std::string b1022(1022, 'b');
  const std::string c1021(1021, 'c');
  const std::string d1020(1020, 'd');
  const std::string e1019(1019, 'e');
  // Group i + 1 holds channel i + 1.
  const std::string names[] = {
      "\"" + a1023 + "b\"",
      "\"" + a1023 + "\"",
      "\"" + std::string(5000, 'a') + "\"",
      R"("News\u0000hidden")",
      R"("News")",
      "\"" + a1022 + euro + "\"",
      "\"" + b1022 + smiley + "\"",
      "\"" + c1021 + smiley + "\"",
      "\"" + d1020 + smiley + "\"",
      "\"" + e1019 + smiley + "\"",
  };
  std::string groups;
  for (std::size_t i = 0; i < std::size(names); ++i)
    groups += (i ? "," : "") + Group(names[i], {static_cast<int>(i + 1)});
  service->ScriptAnswer("channel_list", JsonAnswer(R"({"groups":[)" + groups + "]}"));
  // Names cut at 1023 bytes, at a zero byte and before a split character become one group each.
  EXPECT_EQ((std::vector<std::string>{"News", a1022, a1023, b1022, c1021, d1020, e1019 + smiley}),
            GroupNames());
  // Ten names come to seven groups: the three that shorten to 1023 'a's are one, the two that read
  // "News" are another, and the other five stand alone. The list above is expected in byte order,
  // not in the order served: "News" sorts before the lower-case names, and a1022 before the longer
  // a1023.
  EXPECT_EQ(7, Table().GetChannelGroupsAmount());
  EXPECT_EQ((std::vector<unsigned int>{1, 2, 3}), MemberIds(a1023));
  EXPECT_EQ((std::vector<unsigned int>{4, 5}), MemberIds("News"));
  EXPECT_EQ((std::vector<unsigned int>{6}), MemberIds(a1022));
  EXPECT_EQ((std::vector<unsigned int>{7}), MemberIds(b1022));
  EXPECT_EQ((std::vector<unsigned int>{8}), MemberIds(c1021));
  EXPECT_EQ((std::vector<unsigned int>{9}), MemberIds(d1020));
  EXPECT_EQ((std::vector<unsigned int>{10}), MemberIds(e1019 + smiley));
}

TEST_F(HostileAnswersTest, StreamUrlsEndAtTheFirstControlByteOrBlank) {
  const std::pair<std::string, std::string> cases[] = {
      {R"({"url":"1234567://a/b\r\nX-Evil: 1"})", "http://a/b"},
      {R"({"url":"1234567://a/b\nc"})", "http://a/b"},
      {R"({"url":"1234567://a/b\tc"})", "http://a/b"},
      {R"({"url":"1234567://a/b\u0001c"})", "http://a/b"},
      {R"({"url":"1234567://a/b\u007fc"})", "http://a/b"},
      {R"({"url":"1234567://a/b\u0000c"})", "http://a/b"},
      {R"({"url":"1234567://a/\u00e4"})", "http://a/\xC3\xA4"},  // bytes of UTF-8 stay
      {R"({"url":"1234567\r://a"})", "(null)"},
      {R"({"url":"1234567://)" + std::string(8185, 'x') + R"("})",
       "http://" + std::string(8185, 'x')},
      {R"({"url":"1234567://)" + std::string(8186, 'x') + R"("})", "(null)"},  // over 8 KiB
  };
  for (const auto& [answer, url] : cases) {
    service->ScriptAnswer("get_url", JsonAnswer(answer));
    EXPECT_EQ(url, StreamUrl(101)) << answer.substr(0, 60);
  }
}

TEST_F(HostileAnswersTest, TheCookieJarKeepsTheNewestSixteenNames) {
  service->SetGrowingSidNames(true);
  for (int i = 0; i < 40; ++i) {
    service->ExpireSessions();
    ASSERT_NE("(null)", StreamUrl(101)) << i;  // each call logs in again under a new name
  }
  const auto requests = service->Requests();
  const emulator::RecordedRequest& last = requests.back();
  ASSERT_EQ("get_url", last.function);
  // Pairs are separated by semicolons, so there is one more pair than there are separators.
  std::size_t pairs = 1;
  for (char c : last.cookieHeader) pairs += c == ';';
  EXPECT_EQ(16u, pairs) << last.cookieHeader;
  EXPECT_NE(std::string::npos, last.cookieHeader.find("DTVSID40="))
      << "the newest session goes along";
  // After forty renewed logins the sixteen newest names are 25 to 40, which makes 24 the most
  // recent one that must be gone.
  EXPECT_EQ(std::string::npos, last.cookieHeader.find("DTVSID24=")) << "the oldest names went";
  EXPECT_LT(last.cookieHeader.size(), 16u * 64u);
}

// A cookie is kept to 4 KiB, name and value, as browsers keep it.
TEST_F(HostileAnswersTest, AnOverlongSessionCookieIsNoSession) {
  const std::string name = "DTVSID";
  struct Case {
    std::size_t nameBytes;
    std::size_t sidBytes;
    ADDON_STATUS status;
  };
  // The limit is tried from both sides: 6 + 4091 is 4097 bytes and fails the start, while 6 + 4090
  // and 4000 + 96 are both 4096 and pass. No nameBytes may be below the six of the base name, or
  // the unsigned subtraction that pads it would wrap.
  for (const Case& c :
       {Case{name.size(), 4096 - name.size() + 1, ADDON_STATUS_PERMANENT_FAILURE},
        Case{60000, 32, ADDON_STATUS_PERMANENT_FAILURE},
        Case{name.size(), 4096 - name.size(), ADDON_STATUS_OK}, Case{4000, 96, ADDON_STATUS_OK}}) {
    // SetUp or the previous case left the add-on running, and the new cookie settings matter only
    // at the next login. Requests are cleared after the stop, so the loop below sees this case's
    // requests alone.
    Stop();
    service->SetSidName(name + std::string(c.nameBytes - name.size(), 'N'));
    service->SetSidLength(c.sidBytes);
    service->ClearRequests();
    EXPECT_EQ(c.status, Start()) << c.nameBytes << " + " << c.sidBytes;
    if (c.status == ADDON_STATUS_OK) {
      EXPECT_NE("(null)", StreamUrl(101)) << c.nameBytes;
    }
    for (const emulator::RecordedRequest& request : service->Requests())
      EXPECT_LE(request.cookieHeader.size(), 4097u) << request.function;
  }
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

// GoogleTest finds this overload by argument-dependent lookup and shows the case's name instead of
// dumping the struct's bytes.
void PrintTo(const GuideCapCase& c, std::ostream* out) { *out << c.name; }

class GuideCapTest : public HostileAnswersTest,
                     public ::testing::WithParamInterface<GuideCapCase> {};

TEST_P(GuideCapTest, KeepsTheFirstEntriesAndSaysSo) {
  constexpr time_t kMidnight = 1363305600;  // 15 March 2013, 00:00 UTC
  constexpr time_t kDay = 86400;
  // Four seconds keep even the fullest date within its day: 20005 programmes take 80020 of its
  // 86400 seconds.
  constexpr time_t kLength = 4;
  const GuideCapCase& c = GetParam();
  std::map<std::string, std::string> days;
  std::vector<time_t> starts;
  for (std::size_t d = 0; d < c.programmes.size(); ++d) {
    const time_t date = kMidnight + static_cast<time_t>(d) * kDay;
    std::string& day = days[emulator::DayCode(date)];
    for (int i = 0; i < c.programmes[d]; ++i) {
      const time_t start = date + 1 + i * kLength;
      // Recorded in the order served, across all dates; the running size also numbers the titles,
      // so no title repeats from one date to the next.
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
  // Cuts the expected starts to the first c.kept, so the comparison fails on a wrong choice or
  // order of entries as well as on a wrong count.
  starts.resize(c.kept);
  EXPECT_TRUE(kept == starts) << kept.size() << " kept, not the first " << c.kept;
  // The whole list of matching lines is compared, so a repeated message fails just as a missing
  // one does.
  EXPECT_EQ(c.cut ? std::vector<std::string>{c.cut} : std::vector<std::string>{},
            LogLines("entries; the rest are left out"));
}

// In the last case no date reaches 20000, so only the window's cap acts: 6 x 17000 is 102000, of
// which five full dates (85000) and the first 15000 entries of the sixth are kept. The lambda's
// names become part of the test names, so they must be unique and free of blanks and punctuation.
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
    [](const auto& info) { return std::string(info.param.name); });

struct RedirectCase {
  const char* name;
  Fault fault;
  bool cookieFollows;
};

void PrintTo(const RedirectCase& c, std::ostream* out) { *out << c.name; }

class RedirectTest : public HostileAnswersTest,
                     public ::testing::WithParamInterface<RedirectCase> {};

// Only the requests matter here, so the URL itself is ignored. The fault applies once, and with
// the start's requests cleared, entry 0 is the redirected call and entry 1 the one that followed
// it.
TEST_P(RedirectTest, TheSessionCookieFollowsOnlyOnTheServiceHost) {
  const RedirectCase& c = GetParam();
  service->SetRedirectTarget("http://elsewhere.example/landing");
  service->ClearRequests();
  service->InjectFault(c.fault, 1, "get_url");
  StreamUrl(101);
  const auto requests = service->Requests();
  ASSERT_GE(requests.size(), 2u);
  const emulator::RecordedRequest& followed = requests[1];
  EXPECT_EQ(c.cookieFollows, followed.cookieHeader.find("DTVSID=") != std::string::npos)
      << followed.host << " " << followed.cookieHeader;
  // Together with the check above this rules out a middle state: the header either carries the
  // session cookie or is entirely empty.
  EXPECT_EQ(!c.cookieFollows, followed.cookieHeader.empty()) << followed.cookieHeader;
}

// A different port or different letter case in the host name still counts as the service's host;
// only a different host goes without the cookie.
INSTANTIATE_TEST_SUITE_P(
    Redirects, RedirectTest,
    ::testing::Values(RedirectCase{"OtherPort", Fault::RedirectOtherPort, true},
                      RedirectCase{"HostInOtherCase", Fault::RedirectHostCase, true},
                      RedirectCase{"SameUrl", Fault::RedirectLoop, true},
                      RedirectCase{"OtherHost", Fault::Redirect, false}),
    [](const auto& info) { return std::string(info.param.name); });
}  // namespace
