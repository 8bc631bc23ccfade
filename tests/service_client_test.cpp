// SPDX-License-Identifier: GPL-2.0-or-later
// The service client's contract, driven without any host: DuneloTV's operations against the
// emulated service on loopback, as each front-end relies on them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "DuneloTV.h"
#include "emulator/guide.h"
#include "emulator/service_emulator.h"
#include "support/log_recorder.h"
#include "support/read_fields.h"
#include "support/recorded_requests.h"

// Outcomes and failures by name in the tests' messages.
void PrintTo(LoginResult::Outcome outcome, std::ostream* out) {
  static const char* const kNames[] = {"LoggedIn", "MissingSetting", "Refused", "Unanswered",
                                       "Cancelled"};
  *out << kNames[static_cast<std::size_t>(outcome)];
}
void PrintTo(CallFailure failure, std::ostream* out) {
  static const char* const kNames[] = {"None", "NoAnswer", "NoUsableAnswer", "Cancelled"};
  *out << kNames[static_cast<std::size_t>(failure)];
}

namespace {
using emulator::Fault;
using Outcome = LoginResult::Outcome;
using testsupport::Functions;

constexpr std::int64_t kNoon = 1363348800;  // 15 March 2013, 12:00 UTC: the service's "now"
constexpr int kChannel = 101;

// `lines` is one line that begins with `prefix`; otherwise every line shows in the failure.
void ExpectLoggedOnce(const std::vector<std::string>& lines, const std::string& prefix) {
  ASSERT_EQ(1u, lines.size()) << ::testing::PrintToString(lines);
  EXPECT_EQ(0u, lines[0].rfind(prefix, 0)) << lines[0];
}

class ServiceClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("http_proxy");
    emulator::ServiceEmulator::Options serviceOptions;
    serviceOptions.now = kNoon;
    service = std::make_unique<emulator::ServiceEmulator>(serviceOptions);
    service->Start();
    options.apiBaseUrl = service->BaseUrl();
    options.log = log.Sink();
    options.loginOnConstruction = false;
  }

  // A client logged in as the demo account, with the login's request forgotten.
  std::unique_ptr<DuneloTV> LoggedIn() {
    auto client = std::make_unique<DuneloTV>("demo", "demo", options);
    EXPECT_EQ(Outcome::LoggedIn, client->TryLogin().outcome);
    service->ClearRequests();
    return client;
  }

  // Every line the client logs but its debugging.
  testsupport::LogRecorder log{LogLevel::Info};
  std::unique_ptr<emulator::ServiceEmulator> service;
  DuneloTV::Options options;
};

// Each way a login can end, through the constructor (XBMC 12's start) or TryLogin (Kodi's
// keeper): what it answers, what went to the service, and the line it logs.
struct LoginCase {
  const char* name;
  const char* login;
  const char* password;
  bool onConstruction;
  std::optional<Fault> fault;
  bool unreachable;
  Outcome outcome;
  std::string serviceWords;
  std::size_t loginRequests;
  std::string logged;  // empty: nothing at all
};

void PrintTo(const LoginCase& c, std::ostream* out) { *out << c.name; }

class LoginTest : public ServiceClientTest, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(LoginTest, EndsAsTheServiceAnsweredAndSaysWhyOnce) {
  const LoginCase& c = GetParam();
  if (c.fault) service->InjectFault(*c.fault, 1, "login");
  // Nothing listens on port 1 of the loopback: the connection is refused at once.
  if (c.unreachable) options.apiBaseUrl = "http://127.0.0.1:1/v2.0/json/";
  options.loginOnConstruction = c.onConstruction;
  std::optional<LoginResult> result;
  bool thrown = false;
  try {
    DuneloTV client(c.login, c.password, options);
    if (!c.onConstruction) result = client.TryLogin();
  } catch (const AuthFailedException&) {
    thrown = true;
  }
  if (c.onConstruction) {
    // The constructor tells a failure by throwing, whatever its cause.
    EXPECT_EQ(c.outcome != Outcome::LoggedIn, thrown);
  } else {
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(c.outcome, result->outcome);
    EXPECT_EQ(c.serviceWords, result->serviceWords);
  }
  EXPECT_EQ(c.loginRequests, service->CountRequests("login"));
  const std::vector<std::string> lines = log.Texts();
  if (c.logged.empty()) {
    EXPECT_EQ(std::vector<std::string>(), lines);
  } else {
    ExpectLoggedOnce(lines, c.logged);
  }
}

const char kMissingLogin[] =
    "The login failed: no login is set in the add-on's settings; enter your Dunelo.TV login and "
    "password there";

INSTANTIATE_TEST_SUITE_P(
    Logins, LoginTest,
    ::testing::Values(
        LoginCase{"Accepted", "demo", "demo", false, {}, false, Outcome::LoggedIn, "", 1, ""},
        LoginCase{"AcceptedAtConstruction",
                  "demo",
                  "demo",
                  true,
                  {},
                  false,
                  Outcome::LoggedIn,
                  "",
                  1,
                  ""},
        LoginCase{"Refused",
                  "demo",
                  "wrong",
                  false,
                  {},
                  false,
                  Outcome::Refused,
                  "Wrong login or password",
                  1,
                  "The service refused the login: Wrong login or password (error code 12)"},
        // Kodi's keeper withholds a login without an account; XBMC 12's start sends it.
        LoginCase{"WithoutLoginWithheld",
                  "",
                  "demo",
                  false,
                  {},
                  false,
                  Outcome::MissingSetting,
                  "",
                  0,
                  kMissingLogin},
        LoginCase{"WithoutLoginSentAtConstruction",
                  "",
                  "demo",
                  true,
                  {},
                  false,
                  Outcome::MissingSetting,
                  "",
                  1,
                  kMissingLogin},
        LoginCase{"ServerError", "demo", "demo", false, Fault::Http500, false, Outcome::Unanswered,
                  "", 1, "The service answered the login with HTTP status 500"},
        LoginCase{"NotJson", "demo", "demo", false, Fault::Garbage, false, Outcome::Unanswered, "",
                  1, "The service's answer to the login is not JSON"},
        LoginCase{"Unreachable",
                  "demo",
                  "demo",
                  false,
                  {},
                  true,
                  Outcome::Unanswered,
                  "",
                  0,
                  "Cannot reach the service at 127.0.0.1 for the login: "}),
    testsupport::CaseByName);

// The channel list as the service gave it, each listing in order, its groups in byte order
// with their members; asked once for the client's whole life.
TEST_F(ServiceClientTest, TheCatalogueIsTheServicesLineupFetchedOnce) {
  const auto client = LoggedIn();
  const emulator::Lineup& lineup = service->GetLineup();
  std::vector<testsupport::ChannelFields> expected;
  std::map<std::string, std::vector<std::size_t>> expectedMembers;
  for (const emulator::Group& group : lineup.groups) {
    for (const emulator::Channel& channel : group.channels) {
      expectedMembers[group.name].push_back(expected.size());
      expected.emplace_back(channel.id, channel.name, "http://dunelo.tv" + channel.icon,
                            !channel.isVideo, group.name);
    }
  }

  const auto channels = client->GetChannelList();
  EXPECT_EQ(expected, testsupport::FieldsOf(*channels));

  const auto groups = client->GetGroupList();
  EXPECT_EQ(expectedMembers.size(), groups->size());
  for (const auto& [name, members] : expectedMembers) {
    const auto found = groups->find(name);
    ASSERT_NE(groups->end(), found) << name;
    EXPECT_EQ(members, found->second) << name;
  }
  // The snapshot is kept: later questions send nothing.
  EXPECT_EQ(channels.get(), &client->GetCatalogue()->channels);
  EXPECT_EQ((std::vector<std::string>{"channel_list"}), Functions(service->Requests()));
  EXPECT_EQ(std::vector<std::string>(), log.Texts());
}

// A stream URL is asked each time, and comes as the player takes it: "http" for the service's
// own scheme, without the player options the service adds after a blank.
TEST_F(ServiceClientTest, AStreamUrlIsTheServicesAsAPlayerTakesIt) {
  const auto client = LoggedIn();
  for (int round = 0; round < 2; ++round) {
    CallFailure failure = CallFailure::Cancelled;
    const std::string url = client->GetUrl(kChannel, &failure);
    const std::vector<std::string> given = service->StreamUrlsGiven();
    ASSERT_EQ(static_cast<std::size_t>(round + 1), given.size());
    const std::string& notation = given.back();
    ASSERT_EQ(0u, notation.rfind("http/ts://", 0)) << notation;
    EXPECT_EQ("http" + notation.substr(7, notation.find(' ') - 7), url);
    EXPECT_EQ(CallFailure::None, failure);
  }
  EXPECT_EQ(2u, service->CountRequests("get_url"));
}

// A day is the service's list for that date; a window over two dates joins their runs, the
// programme across midnight once, from the first that starts after the window's start to the
// last that ends by its end.
TEST_F(ServiceClientTest, ADayIsTheServicesListAndAWindowJoinsItsDates) {
  using Programme = std::tuple<std::string, std::int64_t, std::int64_t>;
  const auto asProgrammes = [](const std::vector<DuneloEpgEntry>& entries) {
    std::vector<Programme> programmes;
    for (const DuneloEpgEntry& e : entries)
      programmes.emplace_back(e.title, e.startTime, e.endTime);
    return programmes;
  };
  const auto serviceDate = [](std::int64_t time) {
    std::vector<Programme> programmes;
    for (const emulator::Programme& p : emulator::GuideForDate(kChannel, time))
      programmes.emplace_back(p.title, p.start, p.end);
    return programmes;
  };
  const auto client = LoggedIn();

  CallFailure failure = CallFailure::Cancelled;
  const std::vector<DuneloEpgEntry> day =
      client->GetEpg(kChannel, static_cast<std::int32_t>(kNoon), &failure);
  EXPECT_EQ(CallFailure::None, failure);
  ASSERT_FALSE(day.empty());
  EXPECT_EQ(serviceDate(kNoon), asProgrammes(day));

  const std::int64_t start = kNoon + 3 * 3600 + 600;
  const std::int64_t end = kNoon + 24 * 3600 + 1800;
  std::vector<Programme> expected;
  std::set<Programme> taken;
  for (const std::int64_t date : {start, kNoon + 12 * 3600}) {
    for (const Programme& p : serviceDate(date)) {
      if (std::get<1>(p) > start && std::get<2>(p) <= end && taken.insert(p).second)
        expected.push_back(p);
    }
  }
  service->ClearRequests();
  const EpgWindow window = client->GetEpg(kChannel, start, end);
  EXPECT_FALSE(window.failed);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(expected, asProgrammes(window.entries));
  // One request a date: the window is its dates asked through the day operation.
  const auto requests = service->Requests();
  ASSERT_EQ(2u, requests.size());
  EXPECT_EQ(emulator::DayCode(start), requests[0].params.find("day")->second);
  EXPECT_EQ(emulator::DayCode(end), requests[1].params.find("day")->second);
  EXPECT_EQ(std::vector<std::string>(), log.Texts());
}

// A session the service forgot is answered by one new login and the call again, for every
// operation, and told once as a notice.
TEST_F(ServiceClientTest, ALostSessionLogsInAgainAndEveryOperationGoesOn) {
  struct Operation {
    const char* function;
    bool (*call)(DuneloTV&);
  };
  const Operation operations[] = {
      {"channel_list", [](DuneloTV& c) { return !c.GetCatalogue()->channels.empty(); }},
      {"get_url", [](DuneloTV& c) { return !c.GetUrl(kChannel).empty(); }},
      {"epg",
       [](DuneloTV& c) { return !c.GetEpg(kChannel, static_cast<std::int32_t>(kNoon)).empty(); }},
  };
  for (const Operation& operation : operations) {
    const auto client = LoggedIn();
    service->ExpireSessions();
    EXPECT_TRUE(operation.call(*client)) << operation.function;
    EXPECT_EQ((std::vector<std::string>{operation.function, "login", operation.function}),
              Functions(service->Requests()))
        << operation.function;
  }
  // Each client tells it once, as a notice: nothing went wrong that stays.
  const std::pair<LogLevel, std::string> notice{LogLevel::Notice,
                                                "The session was lost; logged in again"};
  EXPECT_EQ((std::vector<std::pair<LogLevel, std::string>>(std::size(operations), notice)),
            log.Lines());
}

// What kept a call from giving anything, as a front-end is told it and as the log says it:
// one classification for the stream URL and the day of guide alike.
struct FailureCase {
  const char* name;
  std::optional<Fault> fault;
  bool cancelled;
  CallFailure failure;
  std::string logged;  // the beginning of the one line; empty: nothing at all
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class ClassifiedFailureTest : public ServiceClientTest,
                              public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ClassifiedFailureTest, IsToldAsTheAnswerEnded) {
  const FailureCase& c = GetParam();
  const std::pair<const char*, const char*> operations[] = {{"get_url", "the stream URL"},
                                                            {"epg", "the guide"}};
  for (const auto& [function, what] : operations) {
    SCOPED_TRACE(function);
    // A client of its own, whose log limiter has told nothing yet.
    const auto client = LoggedIn();
    const std::size_t linesBefore = log.Texts().size();
    if (c.fault) service->InjectFault(*c.fault, 1, function);
    if (c.cancelled) client->Cancel();
    CallFailure failure = CallFailure::None;
    const bool empty =
        std::string(function) == "get_url"
            ? client->GetUrl(kChannel, &failure).empty()
            : client->GetEpg(kChannel, static_cast<std::int32_t>(kNoon), &failure).empty();
    EXPECT_TRUE(empty);
    EXPECT_EQ(c.failure, failure);
    std::string logged = c.logged;
    const std::size_t at = logged.find("%s");
    if (at != std::string::npos) logged.replace(at, 2, what);
    std::vector<std::string> lines = log.Texts();
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(linesBefore));
    if (logged.empty()) {
      EXPECT_EQ(std::vector<std::string>(), lines);
    } else {
      ExpectLoggedOnce(lines, logged);
    }
    service->ClearFaults();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ClassifiedFailureTest,
    ::testing::Values(FailureCase{"ServerError", Fault::Http500, false, CallFailure::NoAnswer,
                                  "The service answered %s with HTTP status 500"},
                      FailureCase{"CutShort", Fault::CloseMidAnswer, false, CallFailure::NoAnswer,
                                  "The service's answer to %s was cut short: "},
                      FailureCase{"NotJson", Fault::Garbage, false, CallFailure::NoUsableAnswer,
                                  "The service's answer to %s is not JSON"},
                      FailureCase{"Empty", Fault::EmptyBody, false, CallFailure::NoUsableAnswer,
                                  "The service's answer to %s was empty"},
                      FailureCase{"Cancelled", {}, true, CallFailure::Cancelled, ""}),
    testsupport::CaseByName);

}  // namespace
