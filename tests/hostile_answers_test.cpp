// SPDX-License-Identifier: GPL-2.0-or-later
// What a hostile service's answers come to in the host: group names as published, stream URL
// bytes, the cookie jar's size, and where the session cookie goes after a redirect.
#include <string>
#include <vector>

#include "support/addon_test.h"

namespace {
using emulator::Fault;
using testsupport::AddonTest;
using testsupport::JsonAnswer;

std::string Group(const std::string& nameJson, const std::vector<int>& ids) {
  std::string group = R"({"name":)" + nameJson + R"(,"channels":[)";
  for (std::size_t i = 0; i < ids.size(); ++i)
    group += (i ? "," : "") + std::string(R"({"id":")") + std::to_string(ids[i]) +
             R"(","name":"c","icon":"","is_video":true})";
  return group + "]}";
}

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
  const std::string a1022(1022, 'a');
  service->ScriptAnswer(
      "channel_list",
      JsonAnswer(R"({"groups":[)" + Group("\"" + a1023 + "b\"", {1}) + "," +
                 Group("\"" + a1023 + "\"", {2}) + "," +
                 Group("\"" + std::string(5000, 'a') + "\"", {3}) + "," +
                 Group(R"("News\u0000hidden")", {4}) + "," + Group(R"("News")", {5}) + "," +
                 Group("\"" + a1022 + euro + "\"", {6}) + "]}"));
  // Names cut at 1023 bytes, at a zero byte and before a split character become one group each.
  EXPECT_EQ((std::vector<std::string>{"News", a1022, a1023}), GroupNames());
  EXPECT_EQ(3, Table().GetChannelGroupsAmount());
  EXPECT_EQ((std::vector<unsigned int>{1, 2, 3}), MemberIds(a1023));
  EXPECT_EQ((std::vector<unsigned int>{4, 5}), MemberIds("News"));
  EXPECT_EQ((std::vector<unsigned int>{6}), MemberIds(a1022));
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
  std::size_t pairs = 1;
  for (char c : last.cookieHeader) pairs += c == ';';
  EXPECT_EQ(16u, pairs) << last.cookieHeader;
  EXPECT_NE(std::string::npos, last.cookieHeader.find("DTVSID40="))
      << "the newest session goes along";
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
  for (const Case& c :
       {Case{name.size(), 4096 - name.size() + 1, ADDON_STATUS_PERMANENT_FAILURE},
        Case{60000, 32, ADDON_STATUS_PERMANENT_FAILURE},
        Case{name.size(), 4096 - name.size(), ADDON_STATUS_OK}, Case{4000, 96, ADDON_STATUS_OK}}) {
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

struct RedirectCase {
  const char* name;
  Fault fault;
  bool cookieFollows;
};

class RedirectTest : public HostileAnswersTest,
                     public ::testing::WithParamInterface<RedirectCase> {};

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
  EXPECT_EQ(!c.cookieFollows, followed.cookieHeader.empty()) << followed.cookieHeader;
}

INSTANTIATE_TEST_SUITE_P(
    Redirects, RedirectTest,
    ::testing::Values(RedirectCase{"OtherPort", Fault::RedirectOtherPort, true},
                      RedirectCase{"HostInOtherCase", Fault::RedirectHostCase, true},
                      RedirectCase{"SameUrl", Fault::RedirectLoop, true},
                      RedirectCase{"OtherHost", Fault::Redirect, false}),
    [](const auto& info) { return std::string(info.param.name); });
}  // namespace
