// SPDX-License-Identifier: GPL-2.0-or-later
// Redirects of the service's answers: the session cookie follows only on the service's own
// host, never to another host or one named like it, and a loop ends after ten redirects.
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/addon_fixture.h"
#include "support/case_names.h"

namespace {
using emulator::Fault;
using testsupport::AddonTest;

struct RedirectCase {
  const char* name;
  Fault fault;
  bool cookieFollows;
};

void PrintTo(const RedirectCase& c, std::ostream* out) { *out << c.name; }

class RedirectTest : public AddonTest, public ::testing::WithParamInterface<RedirectCase> {};

// Another host, or one whose name holds the service's: the host must be the service's, not
// look like it.
TEST_F(RedirectTest, SessionCookieNeverFollowsARedirectToAnotherHost) {
  StartAndForgetLogin();
  const std::pair<const char*, const char*> targets[] = {
      // The redirect's target and the Host header it arrives with.
      {"http://elsewhere.example/landing", "elsewhere.example"},
      {"http://api.dunelo.tv.example/landing", "api.dunelo.tv.example"},
      {"http://api.dunelo.tv.example:8080/landing", "api.dunelo.tv.example:8080"},
      {"http://cdn.api.dunelo.tv/landing", "cdn.api.dunelo.tv"},
      {"http://myapi.dunelo.tv/landing", "myapi.dunelo.tv"},
  };
  for (const auto& [target, host] : targets) {
    SCOPED_TRACE(target);
    service->ClearRequests();
    service->SetRedirectTarget(target);
    service->InjectFault(Fault::Redirect, 1, "get_url");
    EXPECT_EQ("(null)", StreamUrl(101));  // the landing page is no JSON answer
    const auto requests = service->Requests();
    ASSERT_EQ(2u, requests.size());
    EXPECT_TRUE(requests[0].hasCookieHeader);
    EXPECT_EQ(host, requests[1].host);
    EXPECT_FALSE(requests[1].hasCookieHeader) << requests[1].cookieHeader;
  }
}

TEST_F(RedirectTest, RedirectLoopsEndAfterTenRedirects) {
  StartAndForgetLogin();
  service->InjectFault(Fault::RedirectLoop, 100, "get_url");
  EXPECT_EQ("(null)", StreamUrl(101));
  EXPECT_EQ(11u, service->CountRequests("get_url"));
}

TEST_P(RedirectTest, TheSessionCookieFollowsOnlyOnTheServiceHost) {
  StartAndForgetLogin();
  const RedirectCase& c = GetParam();
  service->SetRedirectTarget("http://elsewhere.example/landing");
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
    testsupport::CaseByName);
}  // namespace
