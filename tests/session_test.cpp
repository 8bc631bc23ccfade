// SPDX-License-Identifier: GPL-2.0-or-later
// The session with the service: cookies and the cookie jar's bounds, the re-login on code 11,
// and what the add-on sends and accepts on the wire.
#include <pthread.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/addon_fixture.h"
#include "support/recorded_requests.h"

namespace {
using emulator::Fault;
using testsupport::AddonTest;
using testsupport::Functions;
using testsupport::JsonAnswer;

class SessionTest : public AddonTest {};

TEST_F(SessionTest, LostSessionLogsInAgainAndRetriesOnce) {
  StartAndForgetLogin();
  // The first channel_list now meets a dead session, the login opens a new one, and the repeated
  // channel_list gets the real list.
  service->ExpireSessions();
  EXPECT_GT(Table().GetChannelsAmount(), 0);
  EXPECT_EQ((std::vector<std::string>{"channel_list", "login", "channel_list"}),
            Functions(service->Requests()));
  EXPECT_EQ("login=demo&pass=demo", service->Requests()[1].rawQuery);
}

TEST_F(SessionTest, SecondLostSessionAnswerIsHandedOnWithoutAnotherLogin) {
  StartAndForgetLogin();
  // Two faults cover the first request and its retry. Both are then used up, so the last call of
  // this test gets a real answer.
  service->InjectFault(Fault::SessionExpired, 2, "channel_list");
  EXPECT_EQ(0, Table().GetChannelsAmount());
  EXPECT_EQ((std::vector<std::string>{"channel_list", "login", "channel_list"}),
            Functions(service->Requests()));
  EXPECT_GT(Table().GetChannelsAmount(), 0);  // the empty list was asked for again
}

// Code 11 normally triggers a login, so a login answered with it could go round in circles.
// Exactly one request shows that it ends there.
TEST_F(SessionTest, LostSessionOnLoginItselfStartsNoRelogin) {
  service->ScriptAnswer("login",
                        JsonAnswer(R"({"error":{"code":11,"message":"Session expired"}})"));
  EXPECT_EQ(ADDON_STATUS_PERMANENT_FAILURE, Start());
  EXPECT_EQ((std::vector<std::string>{"login"}), Functions(service->Requests()));
}

TEST_F(SessionTest, OtherErrorCodesAndNonEnvelopesAreNotRetried) {
  StartAndForgetLogin();
  // The near misses of code 11 include the text "11", a bare 11 outside an envelope, and 11.5e10,
  // which begins with the digits 11 but is 115000000000.
  for (const char* body :
       {R"({"error":{"code":12}})", R"({"error":null})", R"({"error":{}})", "[11]", "11",
        R"({"error":"11"})", R"({"error":{"code":"11"}})", R"({"error":{"code":11.5e10}})"}) {
    service->ScriptAnswer("get_url", JsonAnswer(body));
    Table().GetLiveStreamURL(testsupport::ChannelRecord(101));
  }
  // One get_url for each of the eight bodies and no login: nothing was retried.
  EXPECT_EQ(0u, service->CountRequests("login"));
  EXPECT_EQ(8u, service->CountRequests("get_url"));
}

TEST_F(SessionTest, ReloginWithAnotherCookieNameSendsBothCookiesInNameOrder) {
  StartAndForgetLogin();
  // The next login hands out its id under the new name, while the cookie from the first login
  // keeps the old one. ASID sorts before DTVSID.
  service->SetSidName("ASID");
  service->ExpireSessions();
  EXPECT_GT(Table().GetChannelsAmount(), 0);
  // Index 2 is the repeated channel_list, after the failed one and the login.
  const auto retry = service->Requests().at(2);
  ASSERT_TRUE(retry.hasCookieHeader);
  // Comparing positions instead of strings keeps the cookie's text out of a failure message.
  EXPECT_EQ(0u, retry.cookieHeader.find("ASID=")) << "cookie header withheld from the log";
  EXPECT_NE(std::string::npos, retry.cookieHeader.find("; DTVSID="));
}

TEST_F(SessionTest, FailedReloginStillRetriesWithTheOldCookie) {
  StartAndForgetLogin();
  // Unlike ExpireSessions(), this only fakes one answer. The session itself stays alive, so the
  // old cookie still works on the retry.
  service->InjectFault(Fault::SessionExpired, 1, "get_url");
  // An empty sid is no session, so this login counts as failed and must not replace the cookie in
  // use.
  service->ScriptAnswer("login", JsonAnswer(R"({"sid":"","sid_name":"DTVSID"})"));
  EXPECT_NE("(null)", StreamUrl(101));
  const auto requests = service->Requests();
  ASSERT_EQ((std::vector<std::string>{"get_url", "login", "get_url"}), Functions(requests));
  EXPECT_EQ(requests[0].cookieHeader, requests[2].cookieHeader);
}

TEST_F(SessionTest, ManyThreadsLosingTheSessionTogetherLogInOnce) {
  StartAndForgetLogin();
  service->ExpireSessions();
  std::vector<std::thread> threads;
  std::atomic<int> urls{0};
  // Each thread must get its URL, though one login has to serve all eight. Only the pointer's
  // nullness is checked; its text is not read while other threads are calling.
  for (int i = 0; i < 8; ++i)
    threads.emplace_back(
        [&] { urls += Table().GetLiveStreamURL(testsupport::ChannelRecord(101)) != nullptr; });
  for (auto& t : threads) t.join();
  EXPECT_EQ(8, urls.load());
  EXPECT_EQ(1u, service->CountRequests("login"));
}

// A session the service already lost is ended: a stop logs in for nothing.
TEST_F(SessionTest, LogoutAnsweredWithLostSessionEndsTheSessionAndSendsNothingMore) {
  StartAndForgetLogin();
  service->ExpireSessions();
  Stop();
  EXPECT_EQ((std::vector<std::string>{"logout"}), Functions(service->Requests()));
  EXPECT_EQ(0u, service->LiveSessions());
}

TEST_F(SessionTest, ParametersArePercentEncoded) {
  // The account and the settings must be in place before Start(), which sends the login. The two
  // bytes C3 BC are encoded one by one as %C3%BC, a space becomes %20 and not a plus, and ~ stays
  // as it is.
  service->AddAccount("dunelo user", "p&ss #=x/\xC3\xBC~");
  host->SetSetting("login", "dunelo user");
  host->SetSetting("password", "p&ss #=x/\xC3\xBC~");
  ASSERT_EQ(ADDON_STATUS_OK, Start());
  EXPECT_EQ("login=dunelo%20user&pass=p%26ss%20%23%3Dx%2F%C3%BC~",
            service->Requests().at(0).rawQuery);
}

// Session ids that would change the Cookie header the add-on sends are no session.
TEST_F(SessionTest, LoginAnswersThatWouldInjectIntoTheCookieHeaderAreRefused) {
  const char* answers[] = {
      R"({"sid":"abc\r\nX-Injected: 1","sid_name":"DTVSID"})",
      R"({"sid":"abc","sid_name":"DTV\nSID"})",
      R"({"sid":"abc; other=1","sid_name":"DTVSID"})",
      R"({"sid":"abc","sid_name":"DTV;SID"})",
      R"({"sid":"abc","sid_name":"DTV=SID"})",
      R"({"sid":"abc","sid_name":"DTV,SID"})",
      R"({"sid":"abc","sid_name":"DTV SID"})",
      R"({"sid":"ab\u007fc","sid_name":"DTVSID"})",
      R"({"sid":"abc","sid_name":""})",
      R"({"sid":"abc"})",
      R"({"sid":["abc"],"sid_name":"DTVSID"})",
      R"(["abc"])",
      "",
      "not json",
  };
  for (const char* body : answers) {
    SCOPED_TRACE(body);
    service->ScriptAnswer("login", JsonAnswer(body));
    EXPECT_EQ(ADDON_STATUS_PERMANENT_FAILURE, Start());
  }
  // A refused login opened no session, so the failed starts have nothing to log out of.
  EXPECT_EQ(0u, service->CountRequests("logout"));
}

TEST_F(SessionTest, NumericSessionFieldsAreTakenAsText) {
  service->ScriptAnswer("login", JsonAnswer(R"({"sid":12345,"sid_name":"DTVSID"})"));
  ASSERT_EQ(ADDON_STATUS_OK, Start());
  // Called only to make the add-on send a request with its cookie; the login is request 0, this
  // one request 1.
  Table().GetChannelsAmount();
  EXPECT_EQ("DTVSID=12345", service->Requests().at(1).cookieHeader);
}

TEST_F(SessionTest, TheCookieJarKeepsTheNewestSixteenNames) {
  StartAndForgetLogin();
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
TEST_F(SessionTest, AnOverlongSessionCookieIsNoSession) {
  StartAndForgetLogin();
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

// XBMC runs add-on calls on threads with small stacks; hostile nesting must not overflow them.
TEST_F(SessionTest, HostileJsonOnASmallStackNeitherCrashesNorThrows) {
  // On the 256 KiB stack used below, 200000 levels leave about 1.3 bytes each, so a parser that
  // recursed per level could not get through.
  const std::string deepArray(200000, '[');
  std::string deepObject;
  for (int i = 0; i < 50000; ++i) deepObject += "{\"groups\":";
  // The ids in the last body do not fit a 32-bit int; -2147483649 is one below its lowest value.
  const std::vector<std::string> bodies = {
      deepArray,
      deepObject,
      R"({"groups":[{"name":"G","channels":[{"id":[1],"name":{},"icon":5,"is_video":"x"}]}]})",
      R"({"groups":{"name":[],"channels":7}})",
      R"({"groups":[7,"x",null,[1]]})",
      R"({"groups":[{"name":"G","channels":[{"id":"99999999999"},{"id":"-2147483649"}]}]})"};
  auto body = [&] {
    ASSERT_EQ(ADDON_STATUS_OK, Start());
    for (const std::string& b : bodies) {
      // Scripted twice because the TV and the radio call each fetch the list again after a
      // failure.
      service->ScriptAnswer("channel_list", JsonAnswer(b), 2);
      hostkit::Collector tv = Channels(false, PVR_ERROR_SERVER_ERROR);
      hostkit::Collector radio = Channels(true, PVR_ERROR_SERVER_ERROR);
      EXPECT_TRUE(tv.channels.empty() && radio.channels.empty());
    }
    for (const std::string& b :
         {deepArray, deepObject, std::string(R"({"url":{"a":1}})"), std::string("[1]")}) {
      service->ScriptAnswer("get_url", JsonAnswer(b));
      EXPECT_EQ("(null)", StreamUrl(101));
    }
    service->ScriptAnswer("epg", JsonAnswer(deepArray));
    EXPECT_TRUE(Guide(101, testsupport::kToday, testsupport::kToday + 3600, PVR_ERROR_SERVER_ERROR)
                    .epg.empty());
    // Ends the working session, so that the last hostile body can be met by a fresh login.
    Stop();
    service->ScriptAnswer("login", JsonAnswer(deepObject));
    EXPECT_EQ(ADDON_STATUS_PERMANENT_FAILURE, Start());
  };
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  // std::thread offers no way to choose a stack size, hence the pthread calls.
  pthread_attr_setstacksize(&attributes, 256 * 1024);
  pthread_t thread;
  // Captures nothing, so it converts to the plain function pointer pthread_create takes; the body
  // travels through the void pointer and must live until the join.
  auto run = [](void* f) -> void* {
    (*static_cast<decltype(body)*>(f))();
    return nullptr;
  };
  ASSERT_EQ(0, pthread_create(&thread, &attributes, run, &body));
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}
}  // namespace
