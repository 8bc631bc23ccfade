// SPDX-License-Identifier: GPL-2.0-or-later
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <json/json.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>

#include "emulator/service_emulator.h"

namespace emulator {
namespace {

using namespace std::chrono_literals;

// Drives a ServiceEmulator over loopback connections and compares what clients receive with what
// the emulator recorded. Most tests use the EmulatorTest fixture, which starts a service of its
// own for each test and talks to it through one keep-alive client. Call returns the raw result,
// CallJson the parsed body, and Login the cookie that later calls pass on. RawConnection sends
// requests whose exact bytes matter. The service's clock is set to kNow, so guide days and server
// times can be worked out in advance.
constexpr int64_t kNow = 1705320000;  // 2024-01-15 12:00 UTC

bool IsLowerHex(const std::string& text, size_t length) {
  return text.size() == length && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// A body that does not parse is reported without ending the test, so the caller goes on with
// whatever value came out. The message quotes 200 characters at most, as some answers here run to
// megabytes.
Json::Value Parse(const std::string& body) {
  Json::Value value;
  std::string errors;
  std::istringstream in(body);
  EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &value, &errors))
      << errors << ": " << body.substr(0, 200);
  return value;
}

// One request over a fresh connection, written exactly as given.
class RawConnection {
 public:
  // A constructor cannot return a failure, so it is kept in connected_ and Exchange then answers
  // with an empty string. The receive timeout of five seconds keeps a silent server from hanging
  // the test.
  explicit RawConnection(int port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    timeval timeout{5, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~RawConnection() { close(fd_); }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  // Reads until the server closes the connection. The request should therefore carry "Connection:
  // close"; otherwise the last recv waits out the timeout before the answer is returned.
  std::string Exchange(const std::string& request) {
    // MSG_NOSIGNAL turns a connection closed by the peer into an error return; otherwise SIGPIPE
    // would end the whole test program.
    if (!connected_ || send(fd_, request.data(), request.size(), MSG_NOSIGNAL) < 0) {
      return "";
    }
    std::string answer;
    char buffer[4096];
    for (ssize_t n; (n = recv(fd_, buffer, sizeof buffer, 0)) > 0;) {
      answer.append(buffer, static_cast<size_t>(n));
    }
    return answer;
  }

 private:
  int fd_;
  bool connected_ = false;
};

// GoogleTest builds a new fixture for each test, so session, request and connection counts start
// afresh and tests can check exact numbers.
class EmulatorTest : public ::testing::Test {
 protected:
  EmulatorTest() : service_(MakeOptions()) {
    port_ = service_.Start();
    client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
    client_->set_read_timeout(5, 0);
    // Reusing one connection is what lets tests expect Connections() to stay at 1 over several
    // calls.
    client_->set_keep_alive(true);
  }

  static ServiceEmulator::Options MakeOptions() {
    ServiceEmulator::Options options;
    options.now = kNow;
    options.threads = 8;
    return options;
  }

  // Returns the result unchecked, so that a test can look at failed transfers and at statuses
  // other than 200. An empty cookie sends no Cookie header at all.
  httplib::Result Call(const std::string& function, const std::string& query,
                       const std::string& cookie = "") {
    httplib::Headers headers;
    if (!cookie.empty()) {
      headers.emplace("Cookie", cookie);
    }
    return client_->Get(("/v2.0/json/" + function + "?" + query).c_str(), headers);
  }

  // The service's own errors also come with status 200 and an "error" object, so this serves
  // refused calls too. A failed transfer is reported and gives a null value, whose members read as
  // null and whose numbers read as 0, so later comparisons fail without a crash.
  Json::Value CallJson(const std::string& function, const std::string& query,
                       const std::string& cookie = "") {
    auto result = Call(function, query, cookie);
    if (!result) {
      ADD_FAILURE() << function << ": " << httplib::to_string(result.error());
      return Json::Value();
    }
    EXPECT_EQ(result->status, 200);
    return Parse(result->body);
  }

  // Takes the cookie's name from the answer, so it still works after SetSidName.
  std::string Login() {
    const Json::Value answer = CallJson("login", "login=demo&pass=demo");
    return answer["sid_name"].asString() + "=" + answer["sid"].asString();
  }

  // Members are destroyed in reverse order, so the client goes before the service it is connected
  // to.
  ServiceEmulator service_;
  int port_ = 0;
  std::unique_ptr<httplib::Client> client_;
};

TEST_F(EmulatorTest, SessionLifecycle) {
  // A wrong password and an unknown login give the same code, 12. Code 11 stands for a call
  // without a valid session.
  EXPECT_EQ(CallJson("login", "login=demo&pass=nope")["error"]["code"].asInt(), 12);
  EXPECT_EQ(CallJson("login", "login=nobody&pass=demo")["error"]["code"].asInt(), 12);
  EXPECT_EQ(CallJson("channel_list", "")["error"]["code"].asInt(), 11);

  const Json::Value login = CallJson("login", "login=demo&pass=demo");
  EXPECT_TRUE(IsLowerHex(login["sid"].asString(), 32));
  EXPECT_EQ(login["sid_name"].asString(), "DTVSID");
  const std::string cookie = "DTVSID=" + login["sid"].asString();
  EXPECT_EQ(service_.LiveSessions(), 1u);

  // The session cookie has to be found among others in the header, and the right id under another
  // name does not count.
  EXPECT_TRUE(CallJson("channel_list", "", "A=1; " + cookie)["groups"].isArray());
  EXPECT_EQ(
      CallJson("channel_list", "", "OTHER=" + login["sid"].asString())["error"]["code"].asInt(),
      11);

  // The new name applies to later logins only: the session opened under the old one is still known
  // by its old cookie, which the logout below relies on. Ending it leaves the second session
  // alive.
  service_.SetSidName("DTVSID2");
  const std::string second = Login();
  EXPECT_EQ(second.rfind("DTVSID2=", 0), 0u);
  EXPECT_EQ(CallJson("logout", "", cookie)["result"].asString(), "ok");
  EXPECT_EQ(CallJson("channel_list", "", cookie)["error"]["code"].asInt(), 11);
  EXPECT_TRUE(CallJson("channel_list", "", second).isMember("groups"));

  service_.ExpireSessions();
  EXPECT_EQ(service_.LiveSessions(), 0u);
  EXPECT_EQ(CallJson("channel_list", "", second)["error"]["code"].asInt(), 11);
}

// A proxy's client puts the whole URL on the request line. "%65" is an escaped "e", so the
// password decodes to "demo", while the recorded target and raw query must keep the escape as it
// was sent.
TEST_F(EmulatorTest, AnswersAbsoluteFormLikeAProxySeesIt) {
  RawConnection connection(port_);
  const std::string answer = connection.Exchange(
      "GET http://api.dunelo.tv/v2.0/json/login?login=demo&pass=d%65mo HTTP/1.1\r\n"
      "Host: api.dunelo.tv\r\nConnection: close\r\n\r\n");
  ASSERT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
  EXPECT_NE(answer.find("\"sid\":\""), std::string::npos);

  // The first connection was closed after its answer, so this request needs another, which makes
  // two connections in all. A path outside the API is still answered, and is recorded with an
  // empty function name.
  RawConnection elsewhere(port_);
  EXPECT_EQ(elsewhere
                .Exchange("GET http://elsewhere.example/landing HTTP/1.1\r\n"
                          "Host: elsewhere.example\r\nConnection: close\r\n\r\n")
                .rfind("HTTP/1.1 200", 0),
            0u);

  const auto requests = service_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(service_.Connections(), 2u);
  EXPECT_EQ(requests[0].sequence + 1, requests[1].sequence);
  EXPECT_EQ(requests[0].function, "login");
  EXPECT_EQ(requests[0].target, "http://api.dunelo.tv/v2.0/json/login?login=demo&pass=d%65mo");
  EXPECT_EQ(requests[0].host, "api.dunelo.tv");
  EXPECT_EQ(requests[0].rawQuery, "login=demo&pass=d%65mo");
  EXPECT_EQ(requests[0].params.find("pass")->second, "demo");
  EXPECT_FALSE(requests[0].hasCookieHeader);
  EXPECT_EQ(requests[1].function, "");
  EXPECT_EQ(service_.LiveSessions(), 1u);
}

TEST_F(EmulatorTest, StreamUrlsAndGuide) {
  const std::string cookie = Login();
  const std::string url = CallJson("get_url", "cid=101", cookie)["url"].asString();
  const std::string prefix = "http/ts://stream.dunelo.tv/live/101.ts?token=";
  ASSERT_EQ(url.rfind(prefix, 0), 0u) << url;
  // The token runs from the end of the prefix to the first space, where the options begin.
  const std::string token = url.substr(prefix.size(), url.find(' ') - prefix.size());
  EXPECT_FALSE(token.empty());
  // A stream URL gets passed around, so its token must not give away the session id.
  EXPECT_EQ(cookie.find(token), std::string::npos);
  EXPECT_EQ(url.substr(url.find(' ')), " :http-caching=1200 :no-dvb");
  EXPECT_EQ(CallJson("get_url", "cid=99999", cookie)["error"]["code"].asInt(), 13);
  // The refused call for channel 99999 must leave no entry.
  EXPECT_EQ(service_.StreamUrlsGiven(), std::vector<std::string>{url});

  const Json::Value epg = CallJson("epg", "cid=101&day=" + DayCode(kNow), cookie)["epg"];
  const auto expected = GuideForDate(101, kNow);
  ASSERT_EQ(epg.size(), expected.size());
  for (Json::ArrayIndex i = 0; i < epg.size(); ++i) {
    EXPECT_EQ(epg[i]["progname"].asString(), expected[i].title);
    EXPECT_EQ(epg[i]["ut_start"].asInt64(), expected[i].start);
    EXPECT_EQ(epg[i]["ut_end"].asInt64(), expected[i].end);
  }
  struct Case {
    std::string day;
    bool listed;
  };
  // The guide reaches seven days either way, both ends included: day 7 is listed and day 8 is not.
  // empty() is also true for a missing member, so an unlisted day may come back either way.
  for (const Case& c : {Case{DayCode(kNow + 7 * kSecondsPerDay), true},
                        Case{DayCode(kNow - 7 * kSecondsPerDay), true},
                        Case{DayCode(kNow + 8 * kSecondsPerDay), false},
                        Case{DayCode(kNow - 8 * kSecondsPerDay), false}, Case{"991324", false}}) {
    EXPECT_EQ(CallJson("epg", "cid=101&day=" + c.day, cookie)["epg"].empty(), !c.listed) << c.day;
  }
  EXPECT_EQ(CallJson("epg", "cid=7&day=" + DayCode(kNow), cookie)["error"]["code"].asInt(), 13);
}

// The fixture's options are fixed, so this test starts a service for each setting. Every check is
// made both ways: the extra members must be there when asked for and absent otherwise.
TEST(EmulatorRealNumbersTest, IgnoredMembersCarryRealNumbersOnlyWhenAsked) {
  for (const bool on : {false, true}) {
    ServiceEmulator::Options options;
    options.now = kNow;
    options.threads = 4;
    options.realNumbers = on;
    ServiceEmulator service(options);
    httplib::Client client("127.0.0.1", service.Start());
    client.set_read_timeout(5, 0);
    // A failed transfer becomes an empty string, which Parse then reports.
    auto get = [&client](const std::string& path, const std::string& cookie) {
      httplib::Headers headers;
      if (!cookie.empty()) headers.emplace("Cookie", cookie);
      auto result = client.Get(("/v2.0/json/" + path).c_str(), headers);
      return result ? result->body : std::string();
    };
    const std::string loginBody = get("login?login=demo&pass=demo", "");
    const Json::Value login = Parse(loginBody);
    const std::string cookie = login["sid_name"].asString() + "=" + login["sid"].asString();
    const Json::Value list = Parse(get("channel_list", cookie));
    const Json::Value epg = Parse(get("epg?cid=101&day=" + DayCode(kNow), cookie));
    const Json::Value url = Parse(get("get_url?cid=101", cookie));
    for (const Json::Value* answer : {&login, &list, &epg, &url}) {
      EXPECT_EQ(answer->isMember("servertime"), on);
      if (on) {
        EXPECT_TRUE((*answer)["servertime"].isDouble());
        // A quarter is exact in binary, so the sum loses nothing as a double.
        EXPECT_DOUBLE_EQ((*answer)["servertime"].asDouble(), kNow + 0.25);
      }
    }
    // Looks at the text itself, since a parsed value no longer shows how the number was written.
    EXPECT_EQ(loginBody.find("\"servertime\":1705320000.25") != std::string::npos, on);
    // Without entries the loops below would check nothing and still pass.
    ASSERT_FALSE(list["groups"].empty());
    for (const Json::Value& group : list["groups"]) {
      for (const Json::Value& channel : group["channels"]) {
        EXPECT_EQ(channel.isMember("rating"), on);
        if (on) {
          EXPECT_DOUBLE_EQ(channel["rating"].asDouble(), 4.5);
        }
      }
    }
    ASSERT_FALSE(epg["epg"].empty());
    for (const Json::Value& entry : epg["epg"]) {
      EXPECT_EQ(entry.isMember("rating"), on);
      if (on) {
        EXPECT_DOUBLE_EQ(entry["rating"].asDouble(), 4.5);
      }
    }
  }
}

TEST_F(EmulatorTest, FaultsReachTheClient) {
  const std::string cookie = Login();
  // The trickled answer comes in small pieces, and a short pause between them keeps the test
  // quick.
  service_.SetTrickleInterval(1ms);
  struct Case {
    Fault fault;
    int status;  // 0: the transfer fails
    std::function<bool(const std::string&)> bodyCheck;
  };
  auto isJson = [](const std::string& body) { return Parse(body).isObject(); };
  // The oversized body must be exactly 17 << 20 = 17825792 bytes and still parse as an object.
  // Faults that spoil the transfer or the status have no body check.
  const Case cases[] = {
      {Fault::CloseMidAnswer, 0, nullptr},
      {Fault::Trickle, 200, [](const std::string& b) { return Parse(b).isMember("url"); }},
      {Fault::Garbage, 200, [](const std::string& b) { return b.find('{') == std::string::npos; }},
      {Fault::EmptyBody, 200, [](const std::string& b) { return b.empty(); }},
      {Fault::Http500, 500, nullptr},
      {Fault::Oversized, 200,
       [&](const std::string& b) { return b.size() == 17u << 20 && isJson(b); }},
      {Fault::SessionExpired, 200,
       [](const std::string& b) { return Parse(b)["error"]["code"].asInt() == 11; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fault));
    // Each fault is set to happen once and for get_url alone. So the call to channel_list must
    // leave it pending, the first get_url must meet it, and the next must be normal again.
    service_.InjectFault(c.fault, 1, "get_url");
    EXPECT_TRUE(CallJson("channel_list", "", cookie).isMember("groups"));  // not its function
    auto faulty = Call("get_url", "cid=101", cookie);
    if (c.status == 0) {
      EXPECT_FALSE(faulty);
    } else {
      ASSERT_TRUE(faulty);
      EXPECT_EQ(faulty->status, c.status);
      EXPECT_TRUE(!c.bodyCheck || c.bodyCheck(faulty->body));
    }
    // After SessionExpired too the same cookie still works: the fault only gives that answer and
    // leaves the session itself alone.
    EXPECT_TRUE(CallJson("get_url", "cid=101", cookie).isMember("url"));
  }
}

// Sets up three answers for one function and lets the calls uncover them in turn: the fault first,
// then the scripted answer, each good for one call, then the handler. Once that is cleared, the
// built-in answer shows through, here code 11 because no cookie is sent.
TEST_F(EmulatorTest, RedirectsScriptsAndHandlersTakePrecedenceInOrder) {
  service_.InjectFault(Fault::Redirect, 1, "channel_list");
  service_.ScriptAnswer("channel_list", {200, "{\"groups\":[]}", "application/json", {}}, 1);
  service_.SetHandler("channel_list", [](const RecordedRequest& request) {
    return Answer{
        200, "{\"seen\":" + std::to_string(request.sequence) + "}", "application/json", {}};
  });
  // Atomic, so that the observer can count from whichever thread runs it.
  std::atomic<size_t> observed{0};
  service_.SetRequestObserver([&observed](const RecordedRequest&) { ++observed; });

  auto redirected = Call("channel_list", "");
  ASSERT_TRUE(redirected);
  EXPECT_EQ(redirected->status, 302);
  EXPECT_EQ(redirected->get_header_value("Location"), "http://elsewhere.example/landing");
  EXPECT_EQ(Call("channel_list", "")->body, "{\"groups\":[]}");
  // The handler puts the request's sequence number in its answer. This is the third request, so
  // numbering starts at 1 and includes the calls answered by the fault and the script.
  EXPECT_EQ(Call("channel_list", "")->body, "{\"seen\":3}");
  service_.ClearHandlers();
  EXPECT_EQ(CallJson("channel_list", "")["error"]["code"].asInt(), 11);
  EXPECT_EQ(service_.Connections(), 1u);  // one keep-alive client so far

  service_.InjectFault(Fault::RedirectLoop, 1, "epg");
  // Redirects were not followed until here, which is how the 302 above could be checked itself.
  // Now the client follows each one until it reaches its own limit and reports an error.
  client_->set_follow_location(true);
  EXPECT_FALSE(Call("epg", "cid=101"));
  EXPECT_GT(service_.CountRequests("epg"), 5u);
  // A single injected loop answers many requests, so it is cleared before epg is expected to work
  // again.
  service_.ClearFaults();
  EXPECT_EQ(Call("epg", "cid=101")->status, 200);
  // The observer must have seen every recorded request, each hop of the loop included.
  EXPECT_EQ(observed.load(), service_.Requests().size());
}

TEST_F(EmulatorTest, TakesABurstOfSimultaneousConnections) {
  const auto before = std::chrono::steady_clock::now();
  std::vector<std::future<bool>> clients;
  for (int i = 0; i < 48; ++i) {
    // launch::async gives each client its own thread. With the default policy the calls could be
    // put off until get() and run one after another, which would be no burst.
    clients.push_back(std::async(std::launch::async, [this] {
      httplib::Client client("127.0.0.1", port_);
      client.set_connection_timeout(2, 0);
      auto result = client.Get("/v2.0/json/login?login=demo&pass=demo");
      return result && result->body.find("\"sid\"") != std::string::npos;
    }));
  }
  int succeeded = 0;
  for (auto& client : clients) {
    succeeded += client.get() ? 1 : 0;
  }
  EXPECT_EQ(succeeded, 48);
  // A dropped connect is retried after a second; none should be.
  EXPECT_LT(std::chrono::steady_clock::now() - before, 900ms);
  // All 48 use the same login, so a new login must not replace an earlier session of that account.
  EXPECT_EQ(service_.LiveSessions(), 48u);
}

TEST_F(EmulatorTest, RoundTripDelaysEveryRequestAndANewConnectionOnceMore) {
  service_.SetRoundTrip(100ms);
  auto timed = [this](const std::string& function) {
    const auto before = std::chrono::steady_clock::now();
    // Without a cookie the answer is an error object, which is enough here: only a completed
    // transfer is required.
    EXPECT_TRUE(Call(function, ""));
    return std::chrono::steady_clock::now() - before;
  };
  // Opening the connection costs one round trip and the request another, so 100 ms each gives at
  // least 200 ms.
  EXPECT_GE(timed("channel_list"), 200ms);  // client_'s first request opens its connection
  const auto reused = timed("channel_list");
  EXPECT_GE(reused, 100ms);
  // Staying under two round trips shows that the connection was reused and not charged for again.
  EXPECT_LT(reused, 200ms);
  EXPECT_EQ(service_.Connections(), 1u);
}

TEST_F(EmulatorTest, RecordsTheBodySizeOfEachAnswer) {
  const std::string cookie = Login();
  // The size recorded must be that of the body sent, here the garbage and not the guide it stands
  // in for.
  service_.InjectFault(Fault::Garbage, 1, "epg");
  std::vector<size_t> received;
  for (const char* function : {"channel_list", "epg", "nonexistent"}) {
    auto result = Call(function, "cid=101", cookie);
    ASSERT_TRUE(result) << function;
    received.push_back(result->body.size());
  }
  auto page = client_->Get("/landing");
  ASSERT_TRUE(page);
  received.push_back(page->body.size());

  const auto requests = service_.Requests();
  // The login was recorded but not added to received, so four sizes go with five requests and
  // received[i] belongs to requests[i + 1].
  ASSERT_EQ(requests.size(), received.size() + 1);
  EXPECT_GT(requests[0].answerBytes, 0u);  // the login
  EXPECT_GT(received[0], 10000u);          // the line-up, not an error
  for (size_t i = 0; i < received.size(); ++i) {
    EXPECT_EQ(requests[i + 1].answerBytes, received[i]) << requests[i + 1].target;
  }
}

TEST_F(EmulatorTest, StopIsPromptDespiteStallsRoundTripsAndIdleConnections) {
  Login();  // leaves client_'s keep-alive connection open and idle
  service_.InjectFault(Fault::Stall, 1, "epg");
  // Set only after the login, which would otherwise be held up for 30 seconds, well past client_'s
  // read timeout of five.
  service_.SetRoundTrip(30s);
  // Each waiting request gets its own client and thread, as both must be pending at once while the
  // test goes on to call Stop.
  auto waiting = [this](const std::string& function) {
    return std::async(std::launch::async, [this, function] {
      httplib::Client other("127.0.0.1", port_);
      return other.Get(("/v2.0/json/" + function).c_str()).error();
    });
  };
  auto stalled = waiting("epg");
  auto faraway = waiting("channel_list");
  // Stop must find both requests under way; called sooner, it could end before they arrive and
  // prove nothing.
  while (service_.CountRequests("epg") == 0 || service_.CountRequests("channel_list") == 0) {
    std::this_thread::sleep_for(1ms);
  }
  const auto before = std::chrono::steady_clock::now();
  service_.Stop();
  // Far below the 30 second round trip, so Stop has to cut the waits short and cannot just sit
  // them out.
  EXPECT_LT(std::chrono::steady_clock::now() - before, 500ms);
  // Both clients must be released soon after as well. A future from std::async waits for its
  // thread when destroyed, so a client left hanging would hold up the end of the test.
  EXPECT_EQ(stalled.wait_for(2s), std::future_status::ready);
  EXPECT_EQ(faraway.wait_for(2s), std::future_status::ready);
}

}  // namespace
}  // namespace emulator
