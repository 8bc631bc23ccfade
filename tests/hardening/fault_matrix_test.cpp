// Every service failure against every data-bearing entry point: each call gives up within
// the add-on's bound with the empty answer, and the next call after the service recovers works.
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
#include "support/addon_test.h"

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

struct FaultCase {
  const char* name;
  std::optional<Fault> fault;  // none: the service is gone and its port refuses connections
  int boundS;                  // the add-on's bound that ends the call; 0 when it ends at once
  // An error status still has its body: a JSON body without "url" gives the bare "http"
  // that the add-on hands on for any parsable answer without one.
  bool bareHttpUrl = false;
};

const FaultCase kCases[] = {
    {"RefusedConnection", std::nullopt, 0},
    {"StallBeforeAnyByte", Fault::Stall, kStallBoundS},
    {"ResetMidAnswer", Fault::CloseMidAnswer, 0},
    {"SlowTrickle", Fault::Trickle, kTotalBoundS},
    {"RedirectLoop", Fault::RedirectLoop, 0},
    {"AnswerOverTheSizeBound", Fault::Oversized, 0},
    {"Http500WithBody", Fault::Http500, 0, true},
    {"Garbage", Fault::Garbage, 0},
    {"EmptyBody", Fault::EmptyBody, 0},
};

// Names the case in test listings instead of its bytes.
void PrintTo(const FaultCase& failure, std::ostream* out) { *out << failure.name; }

// What one call handed over: an amount, the number of records transferred, or for the
// stream URL 1 and its text.
struct Outcome {
  long amount = 0;
  std::string text;
};

struct EntryPoint {
  const char* name;
  std::function<Outcome(const PVRClient&)> call;
};

const std::vector<EntryPoint>& EntryPoints() {
  static const std::vector<EntryPoint> entryPoints = {
      {"GetChannelsAmount", [](const PVRClient& t) { return Outcome{t.GetChannelsAmount(), ""}; }},
      {"GetChannels(TV)",
       [](const PVRClient& t) {
         hostkit::Collector c;
         t.GetChannels(c.Handle(), false);
         return Outcome{static_cast<long>(c.channels.size()), ""};
       }},
      {"GetChannels(radio)",
       [](const PVRClient& t) {
         hostkit::Collector c;
         t.GetChannels(c.Handle(), true);
         return Outcome{static_cast<long>(c.channels.size()), ""};
       }},
      {"GetChannelGroupsAmount", [](const PVRClient& t) { return Outcome{t.GetChannelGroupsAmount(), ""}; }},
      {"GetChannelGroups",
       [](const PVRClient& t) {
         hostkit::Collector c;
         t.GetChannelGroups(c.Handle(), false);
         return Outcome{static_cast<long>(c.groups.size()), ""};
       }},
      {"GetChannelGroupMembers",
       [](const PVRClient& t) {
         hostkit::Collector c;
         t.GetChannelGroupMembers(c.Handle(), testsupport::GroupRecord(kGroup));
         return Outcome{static_cast<long>(c.members.size()), ""};
       }},
      {"GetLiveStreamURL",
       [](const PVRClient& t) {
         const char* url = t.GetLiveStreamURL(testsupport::ChannelRecord(kChannel));
         return url ? Outcome{1, url} : Outcome{};
       }},
      {"GetEPGForChannel",
       [](const PVRClient& t) {
         hostkit::Collector c;
         t.GetEPGForChannel(c.Handle(), testsupport::ChannelRecord(kChannel), kGuideStart, kGuideEnd);
         return Outcome{static_cast<long>(c.epg.size()), ""};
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
  hardening::JoinWithin(threads, std::chrono::seconds(kHungS), "entry points under a service failure");
  return results;
}

class FaultMatrixTest : public AddonTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultMatrixTest, EntryPointsGiveUpInTimeWithNothingAndWorkAgainAfterwards) {
  const FaultCase& failure = GetParam();
  ASSERT_EQ(ADDON_STATUS_OK, Start());  // the channel cache stays empty: channel calls ask the service
  service->ClearRequests();
  const int port = service->Port();
  if (failure.fault) {
    // The service never ends these by itself: only the add-on's bounds do.
    service->SetStallDuration(std::chrono::seconds(2 * kTotalBoundS));
    service->SetTrickleInterval(std::chrono::milliseconds(500));
    service->InjectFault(*failure.fault, 1000, "");
  } else {
    service->Stop();
  }

  const std::vector<Timed> results = CallAllAtOnce(Table());
  for (std::size_t i = 0; i < results.size(); ++i) {
    SCOPED_TRACE(EntryPoints()[i].name);
    if (failure.bareHttpUrl && results[i].outcome.amount == 1) {
      EXPECT_EQ("http", results[i].outcome.text);
    } else {
      EXPECT_EQ(0, results[i].outcome.amount) << results[i].outcome.text;
    }
    EXPECT_LT(results[i].seconds, failure.boundS + kMarginS);
  }
  if (failure.fault) {
    for (const char* function : {"channel_list", "get_url", "epg"})
      EXPECT_GT(service->CountRequests(function), 0u) << function << " never reached the service";
  }

  if (failure.fault) {
    service->ClearFaults();
  } else {
    service->Start(port);  // the session outlives the outage on the service's side
  }
  for (const EntryPoint& entryPoint : EntryPoints()) {
    const Outcome outcome = entryPoint.call(Table());
    EXPECT_GT(outcome.amount, 0) << entryPoint.name << " after recovery";
    if (!outcome.text.empty()) {
      EXPECT_TRUE(hardening::IsStreamUrlOf(outcome.text, kChannel)) << outcome.text;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Failures, FaultMatrixTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });
}  // namespace
