// SPDX-License-Identifier: GPL-2.0-or-later
// Every service failure against every data-bearing entry point: each call gives up within
// the add-on's bound with nothing and an error, the host's log names the cause once per
// request kind, and the next call after the service recovers works. Failed starts likewise.
// The add-on always runs with its built-in bounds, so the entry points of one failure run at
// once, each on its own thread, and each failure is a test of its own (a process of its own).
#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "hardening_support.h"
#include "support/addon_fixture.h"

namespace {
using Clock = std::chrono::steady_clock;
using emulator::Fault;
using testsupport::AddonTest;

// The add-on's own bounds: nothing arrives for 20 s, the whole transfer takes 30 s.
constexpr int kStallBoundS = 20;
constexpr int kTotalBoundS = 30;
// Slack for a loaded machine; failures that end at once get this alone.
constexpr int kMarginS = 10;
constexpr int kHungS = kTotalBoundS + 3 * kMarginS;

constexpr unsigned int kChannel = 101;
constexpr time_t kGuideStart = testsupport::kToday - 4 * 3600;
constexpr time_t kGuideEnd = testsupport::kToday + 4 * 3600;
const char* const kGroup = "News";

// How the service fails: a fault on every request, the port closed, or a scripted answer.
enum class Failing { Fault, Gone, ErrorEnvelope, SessionStaysLost };

struct FaultCase {
  const char* name;
  Failing failing;
  std::optional<Fault> fault;
  int boundS;  // the add-on's bound that ends the call; 0 when it ends at once
  // Words of the one error line the host's log gets for each kind of request.
  const char* cause;
};

const FaultCase kCases[] = {
    {"RefusedConnection", Failing::Gone, std::nullopt, 0,
     "Cannot reach the service at api.dunelo.tv for "},
    {"StallBeforeAnyByte", Failing::Fault, Fault::Stall, kStallBoundS, "stopped answering"},
    {"ResetMidAnswer", Failing::Fault, Fault::CloseMidAnswer, 0, "was cut short"},
    {"SlowTrickle", Failing::Fault, Fault::Trickle, kTotalBoundS, "took longer than 30 s"},
    {"RedirectLoop", Failing::Fault, Fault::RedirectLoop, 0, "redirects for"},
    {"AnswerOverTheSizeBound", Failing::Fault, Fault::Oversized, 0, "was too large"},
    {"Http500WithBody", Failing::Fault, Fault::Http500, 0, "with HTTP status 500"},
    {"Garbage", Failing::Fault, Fault::Garbage, 0, "is not JSON"},
    {"EmptyBody", Failing::Fault, Fault::EmptyBody, 0, "was empty"},
    {"ErrorEnvelope", Failing::ErrorEnvelope, std::nullopt, 0, "The service refused "},
    {"LostSessionStaysLost", Failing::SessionStaysLost, std::nullopt, 0,
     "still reports a lost session"},
};

// The request kinds the data entry points make, each of which gets its one line.
const char* const kDataFunctions[] = {"channel_list", "get_url", "epg"};

// Names the case in test listings instead of its bytes.
void PrintTo(const FaultCase& failure, std::ostream* out) { *out << failure.name; }

// What one call handed over: an amount, the number of records transferred, or for the
// stream URL 1 and its text; and what it answered (the stream URL: 0, or -1 for null).
struct Outcome {
  long amount = 0;
  std::string text;
  int code = 0;
};

struct EntryPoint {
  const char* name;
  std::function<Outcome(const PVRClient&)> call;
};

const std::vector<EntryPoint>& EntryPoints() {
  static const std::vector<EntryPoint> entryPoints = {
      {"GetChannelsAmount",
       [](const PVRClient& t) {
         return Outcome{t.GetChannelsAmount(), "", 0};
       }},
      {"GetChannels(TV)",
       [](const PVRClient& t) {
         hostkit::Collector c;
         const PVR_ERROR code = t.GetChannels(c.Handle(), false);
         return Outcome{static_cast<long>(c.channels.size()), "", code};
       }},
      {"GetChannels(radio)",
       [](const PVRClient& t) {
         hostkit::Collector c;
         const PVR_ERROR code = t.GetChannels(c.Handle(), true);
         return Outcome{static_cast<long>(c.channels.size()), "", code};
       }},
      {"GetChannelGroupsAmount",
       [](const PVRClient& t) {
         return Outcome{t.GetChannelGroupsAmount(), "", 0};
       }},
      {"GetChannelGroups",
       [](const PVRClient& t) {
         hostkit::Collector c;
         const PVR_ERROR code = t.GetChannelGroups(c.Handle(), false);
         return Outcome{static_cast<long>(c.groups.size()), "", code};
       }},
      {"GetChannelGroupMembers",
       [](const PVRClient& t) {
         hostkit::Collector c;
         const PVR_ERROR code =
             t.GetChannelGroupMembers(c.Handle(), testsupport::GroupRecord(kGroup));
         return Outcome{static_cast<long>(c.members.size()), "", code};
       }},
      {"GetLiveStreamURL",
       [](const PVRClient& t) {
         const char* url = t.GetLiveStreamURL(testsupport::ChannelRecord(kChannel));
         return url ? Outcome{1, url, 0} : Outcome{0, "", -1};
       }},
      {"GetEPGForChannel",
       [](const PVRClient& t) {
         hostkit::Collector c;
         const PVR_ERROR code = t.GetEPGForChannel(c.Handle(), testsupport::ChannelRecord(kChannel),
                                                   kGuideStart, kGuideEnd);
         return Outcome{static_cast<long>(c.epg.size()), "", code};
       }},
  };
  return entryPoints;
}

struct Timed {
  Outcome outcome;
  double seconds = 0;
};

// Every entry point at once, each on its own thread and timed.
std::vector<Timed> CallAllAtOnce(const PVRClient& table) {
  const auto& entryPoints = EntryPoints();
  std::vector<Timed> results(entryPoints.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < entryPoints.size(); ++i) {
    threads.emplace_back([&, i] {
      const auto start = Clock::now();
      results[i].outcome = entryPoints[i].call(table);
      results[i].seconds = std::chrono::duration<double>(Clock::now() - start).count();
    });
  }
  hardening::JoinWithin(threads, std::chrono::seconds(kHungS),
                        "entry points under a service failure");
  return results;
}

// The calls that fail: amounts 0, every data call an error (the stream URL null), nothing handed
// over.
int ExpectedCode(const std::string& entryPoint) {
  if (entryPoint == "GetChannelsAmount" || entryPoint == "GetChannelGroupsAmount") return 0;
  if (entryPoint == "GetLiveStreamURL") return -1;
  return PVR_ERROR_SERVER_ERROR;
}

class FaultMatrixTest : public AddonTest, public ::testing::WithParamInterface<FaultCase> {
 protected:
  void Fail(const FaultCase& failure) {
    switch (failure.failing) {
      case Failing::Gone:
        service->Stop();
        break;
      case Failing::Fault:
        // The service never ends these by itself: only the add-on's bounds do.
        service->SetStallDuration(std::chrono::seconds(2 * kTotalBoundS));
        service->SetTrickleInterval(std::chrono::milliseconds(500));
        service->InjectFault(*failure.fault, 1000, "");
        break;
      case Failing::ErrorEnvelope: {
        emulator::Answer refusal;
        refusal.body = R"({"error":{"code":13,"message":"Channel not found"}})";
        for (const char* function : kDataFunctions) service->ScriptAnswer(function, refusal, 1000);
        break;
      }
      case Failing::SessionStaysLost:
        // Every new login works, yet the data requests still find no session.
        for (const char* function : kDataFunctions)
          service->InjectFault(Fault::SessionExpired, 1000, function);
        break;
    }
  }
};

TEST_P(FaultMatrixTest, EntryPointsGiveUpInTimeWithAnErrorLogTheCauseAndWorkAgainAfterwards) {
  const FaultCase& failure = GetParam();
  ASSERT_EQ(ADDON_STATUS_OK,
            Start());  // the channel cache stays empty: channel calls ask the service
  service->ClearRequests();
  host->ClearEvents();
  const int port = service->Port();
  Fail(failure);

  const std::vector<Timed> results = CallAllAtOnce(Table());
  for (std::size_t i = 0; i < results.size(); ++i) {
    SCOPED_TRACE(EntryPoints()[i].name);
    EXPECT_EQ(0, results[i].outcome.amount) << results[i].outcome.text;
    EXPECT_EQ(ExpectedCode(EntryPoints()[i].name), results[i].outcome.code);
    EXPECT_LT(results[i].seconds, failure.boundS + kMarginS);
  }
  if (failure.failing != Failing::Gone) {
    for (const char* function : kDataFunctions)
      EXPECT_GT(service->CountRequests(function), 0u) << function << " never reached the service";
  }
  // Asked again within the minute, the failure adds nothing to the log.
  if (failure.boundS == 0) {
    for (int i = 0; i < 3; ++i) CallAllAtOnce(Table());
  }
  // One line per kind of request, naming the cause, and no other error line.
  const auto causeLines = LogLines(ADDON::LOG_ERROR, failure.cause);
  EXPECT_EQ(std::size(kDataFunctions), causeLines.size()) << testing::PrintToString(causeLines);
  EXPECT_EQ(causeLines, LogLines(ADDON::LOG_ERROR, "")) << "only the cause is logged";
  for (const char* what : {"channel list", "stream URL", "guide"}) {
    bool named = false;
    for (const std::string& line : causeLines)
      named = named || line.find(what) != std::string::npos;
    EXPECT_TRUE(named) << what;
  }

  if (failure.failing == Failing::Gone) {
    service->Start(port);  // the session outlives the outage on the service's side
  } else {
    service->ClearFaults();
  }
  host->ClearEvents();
  for (const EntryPoint& entryPoint : EntryPoints()) {
    const Outcome outcome = entryPoint.call(Table());
    EXPECT_GT(outcome.amount, 0) << entryPoint.name << " after recovery";
    EXPECT_EQ(0, outcome.code) << entryPoint.name << " after recovery";
    if (!outcome.text.empty()) {
      EXPECT_TRUE(hardening::IsStreamUrlOf(outcome.text, kChannel)) << outcome.text;
    }
  }
  EXPECT_TRUE(LogLines(ADDON::LOG_ERROR, "").empty());
  // Each request leaves its debug line: function, status, size and time.
  EXPECT_FALSE(LogLines(ADDON::LOG_DEBUG, "channel_list: HTTP 200, ").empty());
  EXPECT_FALSE(LogLines(ADDON::LOG_DEBUG, "epg: HTTP 200, ").empty());
}

INSTANTIATE_TEST_SUITE_P(Failures, FaultMatrixTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                           return std::string(info.param.name);
                         });
}  // namespace

namespace {
// A start that fails: the notification the user sees, and the one line that says why.
struct StartCase {
  const char* name;
  std::optional<const char*> login;  // none: the setting is not there
  std::optional<const char*> password;
  std::optional<Fault> fault;  // on the login request; with `gone`, the port refuses
  bool gone;
  const char* cause;
};

const StartCase kStartCases[] = {
    {"WrongPassword", "demo", "wrong", std::nullopt, false,
     "The service refused the login: Wrong login or password (error code 12)"},
    {"UnknownLogin", "nobody", "demo", std::nullopt, false,
     "The service refused the login: Wrong login or password"},
    {"NoPassword", "demo", std::nullopt, std::nullopt, false,
     "no password is set in the add-on's settings"},
    {"EmptySettings", std::nullopt, std::nullopt, std::nullopt, false,
     "no login is set in the add-on's settings"},
    {"ServiceRefusesConnections", "demo", "demo", std::nullopt, true,
     "Cannot reach the service at api.dunelo.tv"},
    {"ServiceStalls", "demo", "demo", Fault::Stall, false,
     "The service stopped answering the login"},
    {"GarbageAnswer", "demo", "demo", Fault::Garbage, false,
     "The service's answer to the login is not JSON"},
};

void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

class StartFailureTest : public AddonTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartFailureTest, RefusesToStartNotifiesOnceAndLogsTheCause) {
  const StartCase& c = GetParam();
  c.login ? host->SetSetting("login", *c.login) : host->RemoveSetting("login");
  c.password ? host->SetSetting("password", *c.password) : host->RemoveSetting("password");
  if (c.fault) {
    service->SetStallDuration(std::chrono::seconds(2 * kTotalBoundS));
    service->InjectFault(*c.fault, 1, "login");
  }
  if (c.gone) service->Stop();

  const auto start = Clock::now();
  EXPECT_EQ(ADDON_STATUS_PERMANENT_FAILURE, Start());
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), kTotalBoundS + kMarginS);
  EXPECT_EQ((std::vector<std::pair<int, std::string>>{
                {ADDON::QUEUE_ERROR, "Login to Dunelo.TV failed."}}),
            host->Notifications());
  const auto errors = LogLines(ADDON::LOG_ERROR, "");
  ASSERT_EQ(1u, errors.size()) << testing::PrintToString(errors);
  EXPECT_NE(std::string::npos, errors[0].find(c.cause)) << errors[0];
}

INSTANTIATE_TEST_SUITE_P(Starts, StartFailureTest, ::testing::ValuesIn(kStartCases),
                         [](const ::testing::TestParamInfo<StartCase>& info) {
                           return std::string(info.param.name);
                         });
}  // namespace
