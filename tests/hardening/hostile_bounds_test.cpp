// SPDX-License-Identifier: GPL-2.0-or-later
// A hostile service against the add-on's bounds: whatever it answers, a call's memory stays
// bounded (measured in a child process of its own) and every entry point returns in time.
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "hardening_support.h"
#include "support/addon_fixture.h"

namespace {
using Clock = std::chrono::steady_clock;
using emulator::Answer;
using emulator::Fault;
using testsupport::AddonTest;

constexpr long kMiB = 1024 * 1024;
constexpr long kPeakBoundKiB = 256 * 1024;
constexpr long kKeptBoundKiB = 64 * 1024;
constexpr std::size_t kAnswerBytes = 16 * kMiB - 4096;  // just inside the transport's bound

long StatusKiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
  return -1;
}

struct Growth {
  long peakKiB = -1;  // highest resident size during the call, above where it started
  long keptKiB = -1;  // resident size after the call, above where it started
};

// Runs `call` in a forked child: its resident memory is this call's alone. The emulator
// goes on serving from this process.
Growth MeasuredInChild(const std::function<void()>& call) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    malloc_trim(0);  // what this process freed before is not counted against the call
    { std::ofstream("/proc/self/clear_refs") << "5"; }  // the peak starts again from here
    const long before = StatusKiB("VmRSS:");
    call();
    Growth growth{StatusKiB("VmHWM:") - before, StatusKiB("VmRSS:") - before};
    const ssize_t written = write(fds[1], &growth, sizeof growth);
    _exit(written == sizeof growth ? 0 : 1);
  }
  close(fds[1]);
  Growth growth;
  const ssize_t got = read(fds[0], &growth, sizeof growth);
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (got != sizeof growth || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  return growth;
}

// `pattern` repeated within `bytes` between `head` and `tail`, the repeats joined by commas.
std::string Repeated(const std::string& head, const std::string& pattern, const std::string& tail,
                     std::size_t bytes) {
  std::string text = head;
  text.reserve(bytes);
  while (text.size() + pattern.size() + 1 + tail.size() < bytes) {
    if (text.size() > head.size()) text += ',';
    text += pattern;
  }
  return text + tail;
}

Answer Body(std::string body) {
  Answer answer;
  answer.body = std::move(body);
  return answer;
}

struct MemoryCase {
  const char* name;
  std::function<void(emulator::ServiceEmulator&)> serve;
  std::function<void(const PVRClient&)> call;
};

void PrintTo(const MemoryCase& c, std::ostream* out) { *out << c.name; }

void ListChannels(const PVRClient& table) {
  hostkit::Collector collector;
  table.GetChannels(collector.Handle(), true);
}

// Fills the channel cache without handing the host a record: the test host's own copies of
// 200,000 records would outweigh the add-on's.
void FetchChannels(const PVRClient& table) { table.GetChannelsAmount(); }

void GuideOfAWeek(const PVRClient& table) {
  hostkit::Collector collector;
  table.GetEPGForChannel(collector.Handle(), testsupport::ChannelRecord(101), testsupport::kToday,
                         testsupport::kToday + 7 * 86400);
}

void UrlsOnSixteenThreads(const PVRClient& table) {
  std::vector<std::thread> threads;
  for (int i = 0; i < 16; ++i)
    threads.emplace_back([&table] { table.GetLiveStreamURL(testsupport::ChannelRecord(101)); });
  for (std::thread& t : threads) t.join();
}

void Always(emulator::ServiceEmulator& service, const std::string& function, std::string body) {
  auto shared = std::make_shared<const std::string>(std::move(body));
  service.SetHandler(function,
                     [shared](const emulator::RecordedRequest&) { return Body(*shared); });
}

const std::vector<MemoryCase>& MemoryCases() {
  static const std::vector<MemoryCase> cases = {
      {"OneGroupWithAHugeName",
       [](emulator::ServiceEmulator& s) {
         Always(s, "channel_list",
                Repeated(R"({"groups":[{"name":")" + std::string(kMiB, 'n') + R"(","channels":[)",
                         "{}", "]}]}", kMiB + 2000 * 3));
       },
       FetchChannels},
      {"ChannelsOfNothing",
       [](emulator::ServiceEmulator& s) {
         Always(s, "channel_list",
                Repeated(R"({"groups":[{"name":"G","channels":[)", "{}", "]}]}", kAnswerBytes));
       },
       FetchChannels},
      {"ChannelsOfNothingParsedWhole",  // a comment keeps the answer from being read in pieces
       [](emulator::ServiceEmulator& s) {
         Always(s, "channel_list",
                Repeated(R"(/**/{"groups":[{"name":"G","channels":[)", "{}", "]}]}", kAnswerBytes));
       },
       FetchChannels},
      {"BareNumbersParsedWhole",  // no object to read in pieces, values one byte each
       [](emulator::ServiceEmulator& s) {
         Always(s, "channel_list", Repeated("[", "0", "]", kAnswerBytes));
       },
       FetchChannels},
      {"GroupsOfNothing",
       [](emulator::ServiceEmulator& s) {
         Always(s, "channel_list",
                Repeated(R"({"groups":[)", R"({"channels":[{}]})", "]}", kAnswerBytes));
       },
       FetchChannels},
      {"GuideDaysOfNothing",
       [](emulator::ServiceEmulator& s) {
         Always(s, "epg", Repeated(R"({"epg":[)", "{}", "]}", 4 * kMiB - 4096));
       },
       GuideOfAWeek},
      {"GuideDaysOverTheirBound",
       [](emulator::ServiceEmulator& s) {
         Always(s, "epg", Repeated(R"({"epg":[)", "{}", "]}", kAnswerBytes));
       },
       GuideOfAWeek},
      {"HugeStreamUrls",
       [](emulator::ServiceEmulator& s) {
         Always(s, "get_url", R"({"url":")" + std::string(kAnswerBytes, 'u') + R"("})");
       },
       UrlsOnSixteenThreads},
      {"TrailerFlood",
       [](emulator::ServiceEmulator& s) { s.InjectFault(Fault::TrailerFlood, 1000, "get_url"); },
       UrlsOnSixteenThreads},
      {"HeaderFlood",
       [](emulator::ServiceEmulator& s) { s.InjectFault(Fault::HeaderFlood, 1000, "get_url"); },
       UrlsOnSixteenThreads},
      {"OversizedChunked",
       [](emulator::ServiceEmulator& s) {
         s.InjectFault(Fault::OversizedChunked, 1000, "get_url");
       },
       UrlsOnSixteenThreads},
  };
  return cases;
}

class HostileMemoryTest : public AddonTest, public ::testing::WithParamInterface<MemoryCase> {};

TEST_P(HostileMemoryTest, ACallStaysWithinItsMemoryBounds) {
  ASSERT_EQ(ADDON_STATUS_OK, Start());
  GetParam().serve(*service);
  const Growth growth = MeasuredInChild([&] { GetParam().call(Table()); });
  ASSERT_GE(growth.peakKiB, 0) << "the child did not report";
  std::printf("%s: peak %ld KiB, kept %ld KiB\n", GetParam().name, growth.peakKiB, growth.keptKiB);
  EXPECT_LT(growth.peakKiB, kPeakBoundKiB);
  EXPECT_LT(growth.keptKiB, kKeptBoundKiB);
}

INSTANTIATE_TEST_SUITE_P(Answers, HostileMemoryTest, ::testing::ValuesIn(MemoryCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Each answer trickled just inside the transfer bounds: 29 s with no gap near the stall
// bound, so that three answers in a row (a lost session, the login, the retry) would take
// 87 s without the call's deadline.
constexpr auto kTrickle = std::chrono::seconds(29);
constexpr double kEntryPointBoundS = 35;

struct TimeCase {
  const char* name;
  std::function<void(const PVRClient&)> call;
};

void PrintTo(const TimeCase& c, std::ostream* out) { *out << c.name; }

class DeadlineTest : public AddonTest, public ::testing::WithParamInterface<TimeCase> {};

const TimeCase kTimeCases[] = {
    {"StreamUrl", [](const PVRClient& t) { t.GetLiveStreamURL(testsupport::ChannelRecord(101)); }},
    {"Channels", ListChannels},
};

TEST_P(DeadlineTest, AnEntryPointThroughALostSessionReturnsInTime) {
  ASSERT_EQ(ADDON_STATUS_OK, Start());
  service->ClearRequests();
  service->ExpireSessions();
  service->SetTrickleDuration(kTrickle);
  service->InjectFault(Fault::SpreadTrickle, 1000, "");
  const auto start = Clock::now();
  GetParam().call(Table());
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), kEntryPointBoundS);
  EXPECT_LE(service->Requests().size(), 3u);  // the first request, the login, the retry at most
}

INSTANTIATE_TEST_SUITE_P(Trickled, DeadlineTest, ::testing::ValuesIn(kTimeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AddonTest, AGuideWindowStopsAskingWhenItsTimeIsSpentAndKeepsWhatItHas) {
  ASSERT_EQ(ADDON_STATUS_OK, Start());
  service->SetTrickleDuration(kTrickle);
  service->InjectFault(Fault::SpreadTrickle, 1000, "epg");
  const auto start = Clock::now();
  const hostkit::Collector week = Guide(101, testsupport::kToday, testsupport::kToday + 7 * 86400);
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), kEntryPointBoundS);
  EXPECT_FALSE(week.epg.empty()) << "the first day arrived in time";
  EXPECT_EQ(2u, service->CountRequests("epg")) << "the second day had 4 s left, the third none";
}

TEST_F(AddonTest, StartAndStopReturnInTimeAgainstATricklingService) {
  service->SetTrickleDuration(kTrickle);
  service->InjectFault(Fault::SpreadTrickle, 1, "login");
  auto start = Clock::now();
  EXPECT_EQ(ADDON_STATUS_OK, Start());  // the login arrives just inside the bounds
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), kEntryPointBoundS);

  service->ExpireSessions();  // the logout is answered "lost session": a login and a retry would
                              // follow
  service->SetTrickleDuration(kTrickle);
  service->InjectFault(Fault::SpreadTrickle, 1000, "");
  start = Clock::now();
  Stop();
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 10);
}

TEST_F(AddonTest, ASecondStartLeavesTheRunningOneAlone) {
  ASSERT_EQ(ADDON_STATUS_OK, Start());
  EXPECT_EQ(ADDON_STATUS_PERMANENT_FAILURE, Addon().Create(host->Callbacks(), host->Properties()));
  hostkit::Collector collector;
  EXPECT_EQ(PVR_ERROR_NO_ERROR, Table().GetChannels(collector.Handle(), false));
  EXPECT_FALSE(collector.channels.empty());
  EXPECT_EQ(1u, service->CountRequests("login"));
}
}  // namespace
