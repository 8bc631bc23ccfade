// SPDX-License-Identifier: GPL-2.0-or-later
// The service client's requests on the wire and its bounds, with short time limits.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "DuneloTV.h"
#include "emulator/service_emulator.h"

namespace {
using emulator::Fault;
using Clock = std::chrono::steady_clock;

// The error lines the client logs.
class ErrorLines {
 public:
  LogSink Sink() {
    return [this](LogLevel level, const std::string& line) {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (level == LogLevel::Error) m_lines.push_back(line);
    };
  }
  std::vector<std::string> Lines() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
  }

 private:
  std::mutex m_mutex;
  std::vector<std::string> m_lines;
};

class TransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("http_proxy");
    service.Start();
    options.apiBaseUrl = service.BaseUrl();
    options.limits.connectTimeoutMs = 2000;
    options.limits.stallTimeoutS = 1;
    options.limits.totalTimeoutS = 3;
    options.log = errors.Sink();
    client = std::make_unique<DuneloTV>("demo", "demo", options);
    service.ClearRequests();
  }

  // The answer and how long it took.
  std::pair<std::string, double> Timed(const std::string& function) {
    const auto start = Clock::now();
    std::string answer = client->CallApiFunction(function, {});
    return {answer, std::chrono::duration<double>(Clock::now() - start).count()};
  }

  emulator::ServiceEmulator service;
  ErrorLines errors;
  DuneloTV::Options options;
  std::unique_ptr<DuneloTV> client;
};

TEST_F(TransportTest, QueryFollowsByteOrderOfKeysAndIsAbsentWithoutParameters) {
  client->CallApiFunction("channel_list", {});
  client->CallApiFunction("epg", {{"b", "2"}, {"a", "1"}, {"B", "3"}, {"ab", "4"}});
  const auto requests = service.Requests();
  ASSERT_EQ(2u, requests.size());
  EXPECT_EQ("/v2.0/json/channel_list", requests[0].target);
  EXPECT_EQ("/v2.0/json/epg?B=3&a=1&ab=4&b=2", requests[1].target);
}

TEST_F(TransportTest, StalledAnswerIsAbandonedWithinTheStallBound) {
  service.SetStallDuration(std::chrono::seconds(30));
  service.InjectFault(Fault::Stall, 1, "channel_list");
  const auto [answer, seconds] = Timed("channel_list");
  EXPECT_EQ("", answer);
  EXPECT_LT(seconds, 2.5);
  // The cause names the bound that ended it, the stall's, not the whole transfer's.
  EXPECT_EQ((std::vector<std::string>{
                "The service stopped answering the channel list: nothing arrived for 1 s"}),
            errors.Lines());
}

TEST_F(TransportTest, TrickleIsAbandonedWithinTheTotalBound) {
  service.SetTrickleInterval(std::chrono::milliseconds(200));
  service.InjectFault(Fault::Trickle, 1, "channel_list");
  const auto [answer, seconds] = Timed("channel_list");
  EXPECT_EQ("", answer);
  EXPECT_LT(seconds, 4.5);
}

TEST_F(TransportTest, FailedTransfersGiveWhatArrived) {
  service.InjectFault(Fault::Http500, 1, "channel_list");
  EXPECT_NE("", client->CallApiFunction("channel_list", {}));  // an error status still has its body
  service.InjectFault(Fault::EmptyBody, 1, "channel_list");
  EXPECT_EQ("", client->CallApiFunction("channel_list", {}));
  service.InjectFault(Fault::CloseMidAnswer, 1, "channel_list");
  const std::string partial = client->CallApiFunction("channel_list", {});
  EXPECT_FALSE(partial.empty());
  EXPECT_EQ(0u, partial.find("{\"groups\""));
  EXPECT_GT(client->GetChannelList()->size(), 0u);  // and the session goes on
}

TEST_F(TransportTest, ALoginAnsweredWithAServerErrorIsUnansweredWhateverItsBody) {
  using Outcome = LoginResult::Outcome;
  // Each with the words of a refusal: only below 500 are they the service's refusal.
  const std::pair<int, Outcome> cases[] = {
      {403, Outcome::Refused}, {500, Outcome::Unanswered}, {503, Outcome::Unanswered}};
  DuneloTV::Options deferred = options;
  deferred.loginOnConstruction = false;
  for (const auto& [status, outcome] : cases) {
    emulator::Answer answer;
    answer.status = status;
    answer.body = R"({"error":{"code":12,"message":"Wrong login or password"}})";
    service.ScriptAnswer("login", answer);
    EXPECT_EQ(outcome, DuneloTV("demo", "demo", deferred).TryLogin().outcome) << status;
  }
}

TEST_F(TransportTest, RefusedConnectionGivesAnEmptyAnswerAtOnce) {
  service.Stop();
  const auto [answer, seconds] = Timed("channel_list");
  EXPECT_EQ("", answer);
  EXPECT_LT(seconds, 1.0);
}

TEST_F(TransportTest, ConnectionsAreReused) {
  for (int i = 0; i < 5; ++i) client->CallApiFunction("channel_list", {});
  EXPECT_EQ(5u, service.CountRequests("channel_list"));
  EXPECT_LE(service.Connections(), 2u);
}
}  // namespace
