// SPDX-License-Identifier: GPL-2.0-or-later
// A whole session through the loaded add-on, with a password of its own: neither the password
// nor any session id the service issued may show in what the add-on prints or tells the host.
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "secret_scan.h"
#include "support/addon_fixture.h"

namespace {
using emulator::Fault;
using hardening::Secret;
using hardening::Surface;
using testsupport::AddonTest;

const char* const kLogin = "secret-test-user";
// Characters the add-on percent-encodes, so the encoded form is looked for as well.
const char* const kPassword = "Qz7#Wombat/Tulip!9";
// Also holds characters that get encoded: its second form is "Xv3%23Marmot%2FLilac%214". It shares
// no long run of text with the right password, so a reported leak tells which of the two got out.
const char* const kWrongPassword = "Xv3#Marmot/Lilac!4";
constexpr time_t kGuideStart = testsupport::kToday;
constexpr time_t kGuideEnd = testsupport::kToday + 6 * 3600;

// One line for each event of whatever kind, notifications as well as log lines, so a single search
// covers all the host was told.
std::string EventsText(const std::vector<hostkit::Event>& events) {
  std::string text;
  for (const hostkit::Event& event : events)
    text += std::to_string(static_cast<int>(event.kind)) + " " + std::to_string(event.level) + " " +
            event.text + "\n";
  return text;
}

// Every text of every record the host received.
std::string RecordsText(const hostkit::Collector& c) {
  std::string text;
  for (const PVR_CHANNEL& r : c.channels)
    text += std::string(r.strChannelName) + "\n" + r.strInputFormat + "\n" + r.strStreamURL + "\n" +
            r.strIconPath + "\n";
  for (const PVR_CHANNEL_GROUP& r : c.groups) text += std::string(r.strGroupName) + "\n";
  for (const PVR_CHANNEL_GROUP_MEMBER& r : c.members) text += std::string(r.strGroupName) + "\n";
  for (const hostkit::EpgRecord& r : c.epg) text += r.title + "\n";
  return text;
}

class SecretTest : public AddonTest {
 protected:
  // Runs the four list transfers, each into a collector of its own, and returns their texts
  // joined. The results of the calls are ignored on purpose: under an injected fault they may
  // fail, and what matters here is only the text that reached the host.
  std::string Transfers(bool radio) {
    hostkit::Collector channels, groups, members, guide;
    Table().GetChannels(channels.Handle(), radio);
    Table().GetChannelGroups(groups.Handle(), radio);
    Table().GetChannelGroupMembers(members.Handle(), testsupport::GroupRecord("News"));
    Table().GetEPGForChannel(guide.Handle(), testsupport::ChannelRecord(101), kGuideStart,
                             kGuideEnd);
    return RecordsText(channels) + RecordsText(groups) + RecordsText(members) + RecordsText(guide);
  }
  std::string Url(unsigned int channelId) {
    const char* url = Table().GetLiveStreamURL(testsupport::ChannelRecord(channelId));
    // The call can yield null when no address is to be had, and a std::string must not be built
    // from null; such a call adds nothing to the records.
    return url ? std::string(url) + "\n" : "";
  }
};

TEST_F(SecretTest, NeitherPasswordNorSessionIdsShowInOutputOrHostEvents) {
  // The account and both settings have to be in place before Start, which logs in with them.
  service->AddAccount(kLogin, kPassword);
  host->SetSetting("login", kLogin);
  host->SetSetting("password", kPassword);

  // No assertions in here: a failure message would land in the captured output.
  ADDON_STATUS started = ADDON_STATUS_UNKNOWN;
  // Both results begin as a value that neither check below accepts, so a start that was never
  // reached cannot pass for one that ran.
  ADDON_STATUS refused = ADDON_STATUS_UNKNOWN;
  std::string records;
  std::string out;
  // The captures are nested so that both streams are held over the same session. `out` is assigned
  // when the inner one returns, and nothing in between writes to the real output.
  const std::string err = hostkit::CaptureStderr([&] {
    out = hardening::CaptureStdout([&] {
      // One marker for each stream: the checks below look for them, because a capture that caught
      // nothing would also contain no secret.
      std::printf("stdout captured\n");
      std::fprintf(stderr, "stderr captured\n");
      started = Start();
      records += Transfers(false) + Transfers(true) + Url(101);
      // Makes the next request meet a lost session, so a second session id is issued and there are
      // two different ones to look for.
      service->ExpireSessions();
      records += Url(102);  // logs in again
      records += Transfers(false);
      // Every failure the log reports, a hostile service echoing the password among them.
      for (const Fault fault :
           {Fault::Garbage, Fault::Http500, Fault::CloseMidAnswer, Fault::EmptyBody,
            Fault::Oversized, Fault::RedirectLoop, Fault::SessionExpired}) {
        service->InjectFault(fault, 1000, "");
        records += Transfers(false) + Url(101);
        // Each fault is armed for far more requests than a round makes, so it has to be cleared or
        // it would still be active in the next round.
        service->ClearFaults();
      }
      emulator::Answer echo;
      echo.body = std::string(R"({"error":{"code":13,"message":"no guide for pass=)") + kPassword +
                  R"("}})";
      // The password comes back in plain form inside the service's own error message, which the
      // add-on logs; the check for "pass=***" below relies on this answer.
      service->ScriptAnswer("epg", echo);
      records += Transfers(false);
      // Read before the service stops, so that it can come back on the same port. The transfers in
      // between run against a service that is not there.
      const int port = service->Port();
      service->Stop();
      records += Transfers(false) + Url(101);
      service->Start(port);
      // The add-on has to be stopped first: a start over a running one is also answered with
      // ADDON_STATUS_PERMANENT_FAILURE, without any login, and `refused` would then prove nothing
      // about the password.
      Stop();
      host->SetSetting("password", kWrongPassword);
      echo.body = std::string(R"({"error":{"code":12,"message":"Wrong password )") +
                  kWrongPassword + R"("}})";
      service->ScriptAnswer("login", echo);
      refused = Start();
    });
  });

  ASSERT_EQ(ADDON_STATUS_OK, started);
  EXPECT_EQ(ADDON_STATUS_PERMANENT_FAILURE, refused);
  // An exact count, because the status alone does not show that the refused start really reached
  // the service.
  EXPECT_EQ(5u, service->CountRequests("login"));
  EXPECT_NE(std::string::npos, out.find("stdout captured"));
  EXPECT_NE(std::string::npos, err.find("stderr captured"));
  // The address of channel 102 was asked for right after the sessions expired, so finding it shows
  // that the new login worked and that the records were not just empty texts.
  EXPECT_NE(std::string::npos, records.find("http://stream.dunelo.tv/live/102.ts"))
      << records.substr(0, 200);
  EXPECT_FALSE(host->Notifications().empty());
  // Gathers the levels of log events only, since notifications are not part of this check. The set
  // must match exactly: a missing level would mean that one kind of log line was never put to the
  // test.
  std::set<int> levels;
  bool echoShownHidden = false;
  for (const hostkit::Event& event : host->Events()) {
    if (event.kind != hostkit::Event::Kind::Log) continue;
    levels.insert(event.level);
    echoShownHidden =
        echoShownHidden || event.text.find("no guide for pass=***") != std::string::npos;
  }
  EXPECT_TRUE(echoShownHidden) << "the service's words are logged, the password in them hidden";
  EXPECT_EQ((std::set<int>{ADDON::LOG_DEBUG, ADDON::LOG_NOTICE, ADDON::LOG_ERROR}), levels);

  std::vector<Secret> secrets = hardening::SessionIds(service->Requests());
  // Checked before the passwords are added, so they cannot make up the number. SessionIds returns
  // each value once, hence two entries are two different ids.
  ASSERT_GE(secrets.size(), 2u) << "a session id before and after the second login";
  for (const auto& password : {hardening::PasswordForms("password", kPassword),
                               hardening::PasswordForms("wrong password", kWrongPassword)})
    secrets.insert(secrets.end(), password.begin(), password.end());
  const std::vector<Surface> surfaces = {{"standard output", out},
                                         {"standard error", err},
                                         {"host events", EventsText(host->Events())},
                                         {"records handed to the host", records}};
  // Compared with an empty list rather than tested for emptiness, so that a failure prints every
  // leak with its surface. By now the captures are over, and this message cannot end up in the
  // scanned text.
  EXPECT_EQ(std::vector<std::string>(), hardening::Leaks(secrets, surfaces));
}
}  // namespace

// However many logins came before, an error text that echoes the request shows neither form
// of the password nor any value the cookie jar still sends: here a cookie of the first login
// that stays in the jar under its own name while 80 later logins bring fresh session ids
// under another.
TEST_F(SecretTest, EchoedRequestsStayHiddenHoweverManyLoginsCameBefore) {
  service->AddAccount(kLogin, kPassword);
  host->SetSetting("login", kLogin);
  host->SetSetting("password", kPassword);
  // Builds a handler that refuses with the given code and repeats the request's query and cookies
  // in its message, so the password comes back in the form in which it was sent.
  const auto echo = [](int code) {
    return [code](const emulator::RecordedRequest& request) {
      return testsupport::JsonAnswer(R"({"error":{"code":)" + std::to_string(code) +
                                     R"(,"message":"refused )" + request.rawQuery + " cookies " +
                                     request.cookieHeader + R"("}})");
    };
  };

  ADDON_STATUS started = ADDON_STATUS_UNKNOWN;
  std::string out;
  const std::string err = hostkit::CaptureStderr([&] {
    out = hardening::CaptureStdout([&] {
      // The name has to be set before Start. A cookie is replaced only by one of the same name, so
      // FIRST outlives the change to DTVSID, while each later login overwrites the DTVSID cookie
      // before it.
      service->SetSidName("FIRST");
      started = Start();
      service->SetSidName("DTVSID");
      // Each round drops the session and then asks for an address, which forces one login: 80
      // rounds, 80 logins.
      for (int login = 0; login < 80; ++login) {
        service->ExpireSessions();
        Url(101);
      }
      // The session is still good here, so this request carries both cookies and the refusal
      // repeats them.
      service->SetHandler("get_url", echo(13));
      Url(102);
      service->SetHandler("login", echo(12));
      service->ExpireSessions();
      // Takes the place of the get_url echo: the next request is told that its session expired,
      // and so goes on to the login, whose handler now echoes the query with the password.
      service->SetHandler("get_url", [](const emulator::RecordedRequest&) {
        return testsupport::JsonAnswer(R"({"error":{"code":11,"message":"expired"}})");
      });
      Url(103);  // the login again, refused in words that echo its request
      service->ClearHandlers();
    });
  });

  ASSERT_EQ(ADDON_STATUS_OK, started);
  // One login at the start, 80 in the loop and the refused one at the end make 82; any other
  // number means that a step above did not take the path it was meant to.
  EXPECT_EQ(82u, service->CountRequests("login"));
  const std::string events = EventsText(host->Events());
  // These two checks show that the echoes did reach the log with their values masked. Without them
  // the search below would also pass if nothing had been echoed at all.
  EXPECT_NE(std::string::npos, events.find("FIRST=***")) << "the echo of the cookies is logged";
  EXPECT_NE(std::string::npos, events.find("&pass=***")) << "the echo of the login is logged";
  // Taken from the cookies of all recorded requests, so the ids of earlier logins are searched for
  // along with the last one.
  std::vector<Secret> secrets = hardening::SessionIds(service->Requests());
  const auto password = hardening::PasswordForms("password", kPassword);
  secrets.insert(secrets.end(), password.begin(), password.end());
  EXPECT_EQ(std::vector<std::string>(), hardening::Leaks(secrets, {{"standard output", out},
                                                                   {"standard error", err},
                                                                   {"host events", events}}));
}

// After a lost session and a new login, an error text that echoes the session id the login
// replaced, and the new one, is logged with both hidden.
TEST_F(SecretTest, AnEchoOfTheSessionIdALoginReplacedStaysHidden) {
  service->AddAccount(kLogin, kPassword);
  host->SetSetting("login", kLogin);
  host->SetSetting("password", kPassword);
  ASSERT_EQ(ADDON_STATUS_OK, Start());
  ASSERT_NE("", Url(101));
  const std::string firstCookie = service->Requests().back().cookieHeader;
  ASSERT_NE("", firstCookie);
  service->SetHandler("get_url", [firstCookie](const emulator::RecordedRequest& request) {
    if (request.cookieHeader == firstCookie)
      return testsupport::JsonAnswer(R"({"error":{"code":11,"message":"session lost"}})");
    return testsupport::JsonAnswer(R"({"error":{"code":13,"message":"session )" + firstCookie +
                                   " replaced by " + request.cookieHeader + R"("}})");
  });
  EXPECT_EQ("", Url(102));

  EXPECT_EQ(2u, service->CountRequests("login"));
  EXPECT_EQ(1u, LogLines("session DTVSID=*** replaced by DTVSID=***").size());
  const std::vector<Secret> ids = hardening::SessionIds(service->Requests());
  EXPECT_EQ(2u, ids.size()) << "the first session's id and the new login's";
  EXPECT_EQ(std::vector<std::string>(),
            hardening::Leaks(ids, {{"host events", EventsText(host->Events())}}));
}
