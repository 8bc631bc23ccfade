// SPDX-License-Identifier: GPL-2.0-or-later
// The service client's transport on the wire and its bounds, with short time limits.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

#include "emulator/service_emulator.h"
#include "http_transport.h"
#include "request_text.h"

namespace {
using emulator::Fault;
using Clock = std::chrono::steady_clock;
using Failure = HttpOutcome::Failure;

std::size_t Append(char* data, std::size_t size, std::size_t count, void* answer) {
  static_cast<std::string*>(answer)->append(data, size * count);
  return size * count;
}

struct Fetched {
  HttpOutcome outcome;
  std::string answer;
  double seconds = 0;
};

class TransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("http_proxy");
    service.Start();
    HttpLimits limits;
    limits.connectTimeoutMs = 2000;
    limits.stallTimeoutS = 1;
    limits.totalTimeoutS = 3;
    transport = std::make_unique<HttpTransport>(limits);
  }

  Fetched Fetch(const std::string& function, const ParameterMap& parameters = {}) {
    HttpRequest request;
    request.url = service.BaseUrl() + function + BuildQuery(parameters);
    Fetched fetched;
    const auto start = Clock::now();
    fetched.outcome = transport->Get(request, &Append, &fetched.answer);
    fetched.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return fetched;
  }

  emulator::ServiceEmulator service;
  std::unique_ptr<HttpTransport> transport;
};

TEST_F(TransportTest, QueryFollowsByteOrderOfKeysAndIsAbsentWithoutParameters) {
  Fetch("channel_list");
  Fetch("epg", {{"b", "2"}, {"a", "1"}, {"B", "3"}, {"ab", "4"}});
  const auto requests = service.Requests();
  ASSERT_EQ(2u, requests.size());
  EXPECT_EQ("/v2.0/json/channel_list", requests[0].target);
  EXPECT_EQ("/v2.0/json/epg?B=3&a=1&ab=4&b=2", requests[1].target);
}

// Each way of taking too long ends within its own bound, gives no answer and names that bound.
struct SlowCase {
  const char* name;
  Fault fault;
  void (*prepare)(emulator::ServiceEmulator&);
  Failure failure;
  double withinSeconds;
};

std::ostream& operator<<(std::ostream& out, const SlowCase& c) { return out << c.name; }

class SlowAnswerTest : public TransportTest, public ::testing::WithParamInterface<SlowCase> {};

TEST_P(SlowAnswerTest, EndsWithinItsBoundWithNoAnswer) {
  const SlowCase& c = GetParam();
  c.prepare(service);
  service.InjectFault(c.fault, 1, "channel_list");
  const Fetched fetched = Fetch("channel_list");
  EXPECT_EQ(c.failure, fetched.outcome.failure);
  EXPECT_EQ("", fetched.answer);
  EXPECT_LT(fetched.seconds, c.withinSeconds);
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, SlowAnswerTest,
    ::testing::Values(
        // Nothing at all for the stall bound of 1 s.
        SlowCase{"Stall", Fault::Stall,
                 [](emulator::ServiceEmulator& s) { s.SetStallDuration(std::chrono::seconds(30)); },
                 Failure::Stalled, 2.5},
        // A byte every 200 ms never stalls, but outlasts the total bound of 3 s.
        SlowCase{"Trickle", Fault::Trickle,
                 [](emulator::ServiceEmulator& s) {
                   s.SetTrickleInterval(std::chrono::milliseconds(200));
                 },
                 Failure::TookTooLong, 4.5}),
    [](const ::testing::TestParamInfo<SlowCase>& info) { return std::string(info.param.name); });

TEST_F(TransportTest, AnAnswerCutShortIsNoAnswer) {
  service.InjectFault(Fault::Http500, 1, "channel_list");
  EXPECT_NE("", Fetch("channel_list").answer);  // an error status still has its body
  service.InjectFault(Fault::EmptyBody, 1, "channel_list");
  EXPECT_EQ("", Fetch("channel_list").answer);
  service.InjectFault(Fault::CloseMidAnswer, 1, "channel_list");
  const Fetched cut = Fetch("channel_list");
  EXPECT_EQ(Failure::CutShort, cut.outcome.failure);
  EXPECT_EQ("", cut.answer);
  EXPECT_GT(cut.outcome.bytes, 0u) << "what came is counted, for the log";
}

TEST_F(TransportTest, RefusedConnectionGivesAnEmptyAnswerAtOnce) {
  service.Stop();
  const Fetched fetched = Fetch("channel_list");
  EXPECT_EQ(Failure::Unreachable, fetched.outcome.failure);
  EXPECT_EQ("", fetched.answer);
  EXPECT_LT(fetched.seconds, 1.0);
}

TEST_F(TransportTest, ConnectionsAreReused) {
  for (int i = 0; i < 5; ++i) Fetch("channel_list");
  EXPECT_EQ(5u, service.CountRequests("channel_list"));
  EXPECT_EQ(1u, service.Connections());
}
}  // namespace
