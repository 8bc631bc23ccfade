// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>
#include <json/json.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "curl_client.h"
#include "emulator/service_emulator.h"
#include "test_support.h"

namespace emulator {
namespace {

using namespace std::chrono_literals;
using namespace emulator_test;

// Drives the emulator through libcurl, as a proxy, and checks answers that a careless client would
// mishandle: changing cookie names, very long session ids, redirects and huge bodies. The fixture
// starts one service per test, and requests name the public API host while going to the local
// proxy. Tests arm a fault, send a request, then compare both what the client received and what
// the service recorded. Since the record accumulates, it is cleared before a request whose entry
// is read by position.
class HostileAnswersTest : public ::testing::Test {
 protected:
  HostileAnswersTest() : service_(SmallOptions()) { port_ = service_.Start(); }

  CurlResult Get(const std::string& functionAndQuery, std::vector<std::string> cookies = {}) {
    CurlRequest request;
    request.url = kApi + functionAndQuery;
    request.proxy = service_.ProxyUrl();
    request.cookies = std::move(cookies);
    return CurlGet(request);
  }

  // The session cookie of a fresh login, as a cookie-engine line.
  std::string LoginCookie() {
    // The cookie's name is taken from the answer as well as its value, because the service may
    // change the name from one login to the next.
    const Json::Value login = Parse(Get("login?login=demo&pass=demo").body);
    return CookieLine(login["sid_name"].asString(), login["sid"].asString());
  }

  ServiceEmulator service_;
  int port_ = 0;
};

TEST(HostileSessionsTest, GrowingCookieNamesAndLongSessionIds) {
  struct Case {
    // When true, the logins of one service get DTVSID1, DTVSID2 and so on; when false, they share
    // the name DTVSID.
    bool growing;
    size_t sidLength;
    std::vector<std::string> names;  // one login each
  };
  const Case cases[] = {
      {true, 32, {"DTVSID1", "DTVSID2", "DTVSID3"}},
      {false, 5000, {"DTVSID", "DTVSID"}},
      {true, 8000, {"DTVSID1", "DTVSID2"}},  // httplib refuses request header lines over 8 KiB
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sidLength) + (c.growing ? " growing" : ""));
    // Each case gets its own service, so the numbering of cookie names starts again at 1.
    ServiceEmulator service(SmallOptions());
    service.Start();
    service.SetGrowingSidNames(c.growing);
    service.SetSidLength(c.sidLength);
    auto get = [&service](const std::string& functionAndQuery, const std::string& cookie) {
      CurlRequest request;
      request.url = kApi + functionAndQuery;
      request.proxy = service.ProxyUrl();
      if (!cookie.empty()) {
        request.cookies = {cookie};
      }
      return Parse(CurlGet(request).body);
    };
    std::vector<std::pair<std::string, std::string>> sessions;
    for (const std::string& name : c.names) {
      const Json::Value login = get("login?login=demo&pass=demo", "");
      EXPECT_EQ(login["sid_name"].asString(), name);
      const std::string sid = login["sid"].asString();
      EXPECT_EQ(sid.size(), c.sidLength);
      EXPECT_EQ(sid.find_first_not_of("0123456789abcdef"), std::string::npos);
      sessions.emplace_back(name, sid);
    }
    // A refused login comes between the good ones and their use, so the loop below also shows that
    // it ends none of the sessions.
    EXPECT_EQ(get("login?login=demo&pass=wrong", "")["error"]["code"].asInt(), 12);
    // The sessions are used after all logins are done, which proves that a later login leaves
    // earlier ones valid, even under the same cookie name.
    for (const auto& [name, sid] : sessions) {
      service.ClearRequests();
      EXPECT_TRUE(get("channel_list", CookieLine(name, sid)).isMember("groups"));
      EXPECT_EQ(service.Requests().at(0).cookieHeader, name + "=" + sid);
      // The right id under a wrong name is refused, so the name counts too. In the longest case
      // the header line is 17 bytes of "Cookie: DTVSID1X=" plus 8000, or 8017, still within 8 KiB.
      EXPECT_EQ(get("channel_list", CookieLine(name + "X", sid))["error"]["code"].asInt(), 11);
    }
  }
}

TEST_F(HostileAnswersTest, RedirectsToTheSameHostOnAnotherPortSchemeOrCase) {
  const std::string cookie = LoginCookie();
  // The escaped %41 shows whether the query is passed on untouched: Location has to repeat it as
  // written, while the parsed parameter reads "A".
  const std::string path = "/v2.0/json/get_url?cid=101&x=%41";
  struct Case {
    Fault fault;
    std::string location;
    std::string followedTarget;  // the next request the proxy sees
    std::string followedHost;
  };
  const Case cases[] = {
      {Fault::RedirectOtherPort, "http://api.dunelo.tv:8080" + path,
       "http://api.dunelo.tv:8080" + path, "api.dunelo.tv:8080"},
      {Fault::RedirectHostCase, "http://API.Dunelo.TV" + path, "http://API.Dunelo.TV" + path,
       "API.Dunelo.TV"},
      {Fault::RedirectHttps, "https://api.dunelo.tv" + path, "api.dunelo.tv:443",
       "api.dunelo.tv:443"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location);
    service_.InjectFault(c.fault, 1, "get_url");
    // The first 11 characters, "/v2.0/json/", are already the end of kApi, so
    // "get_url?cid=101&x=%41" remains.
    const CurlResult redirect = Get(path.substr(11), {cookie});
    EXPECT_EQ(redirect.status, 302);
    EXPECT_TRUE(redirect.HasHeader("Location: " + c.location)) << redirect.headers;

    service_.ClearRequests();
    // The first request used up the single fault, so it is armed again; the request that follows
    // the redirect then gets an ordinary answer.
    service_.InjectFault(c.fault, 1, "get_url");
    CurlRequest request;
    request.url = kApi + path.substr(11);
    request.proxy = service_.ProxyUrl();
    request.cookies = {cookie};
    request.followRedirects = true;
    const CurlResult followed = CurlGet(request);
    const auto requests = service_.Requests();
    // Entry 0 is the redirected request and entry 1 the one curl sent next, so the count must hold
    // before either is read.
    ASSERT_EQ(requests.size(), 2u);
    const RecordedRequest& next = requests[1];
    EXPECT_EQ(next.target, c.followedTarget);
    EXPECT_EQ(next.host, c.followedHost);
    if (c.fault == Fault::RedirectHttps) {
      // Through a proxy, https is a tunnel, which the emulator does not offer.
      EXPECT_EQ(next.method, "CONNECT");
      EXPECT_FALSE(next.hasCookieHeader);
      EXPECT_NE(followed.code, CURLE_OK);
    } else {
      // The same host on another port or in other letters is still the service.
      EXPECT_EQ(next.method, "GET");
      EXPECT_EQ(next.function, "get_url");
      EXPECT_EQ(next.params.find("x")->second, "A");
      // Cookies are bound to a host name without regard to port or letter case, so curl sends the
      // same cookie again.
      EXPECT_EQ(next.cookieHeader, requests[0].cookieHeader);
      EXPECT_EQ(followed.code, CURLE_OK);
      EXPECT_TRUE(Parse(followed.body).isMember("url")) << followed.body;
    }
  }
}

TEST_F(HostileAnswersTest, OversizedAnswersWithAndWithoutALength) {
  struct Case {
    Fault fault;
    // Exactly one kind of framing may appear, so the header of the other kind is checked to be
    // missing.
    std::string framing;  // the header that tells the client where the body ends
    std::string absent;
  };
  const Case cases[] = {
      {Fault::Oversized, "Content-Length: " + std::to_string(17 * kMebibyte), "Transfer-Encoding"},
      {Fault::OversizedChunked, "Transfer-Encoding: chunked", "Content-Length"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.framing);
    service_.InjectFault(c.fault, 1, "channel_list");
    CurlRequest request;
    request.url = kApi + "channel_list";
    request.proxy = service_.ProxyUrl();
    request.timeout = 20s;
    const CurlResult result = CurlGet(request);
    EXPECT_EQ(result.code, CURLE_OK);
    EXPECT_TRUE(result.HasHeader(c.framing)) << result.headers;
    EXPECT_EQ(result.headers.find(c.absent), std::string::npos) << result.headers;
    // Both framings must deliver the same 17825792 bytes; for the chunked answer this is the size
    // after curl has removed the chunk lines.
    EXPECT_EQ(result.body.size(), 17 * kMebibyte);
    // The body is still well-formed JSON, so a client can object to nothing but its size.
    EXPECT_TRUE(Parse(result.body).isMember("padding"));
  }
}

}  // namespace
}  // namespace emulator
