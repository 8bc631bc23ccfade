// SPDX-License-Identifier: GPL-2.0-or-later
// Answers that arrive in part or slowly: what was cut short is no answer, however much of it
// parses, and an answer whose bytes keep coming is no stall, however slowly its lines fill.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <string>

#include "support/addon_fixture.h"

namespace {
using emulator::Fault;
using testsupport::AddonTest;
using testsupport::JsonAnswer;

class PartialAnswersTest : public AddonTest {
 protected:
  void SetUp() override {
    AddonTest::SetUp();
    ASSERT_EQ(ADDON_STATUS_OK, Start());
  }
  bool Logged(const std::string& words) const { return !LogLines(words).empty(); }
};

// Whether the kernel tells when a socket last received (TCP_INFO up to tcpi_last_data_recv),
// which is how the transport sees bytes of a header line not yet whole. qemu-user answers
// TCP_INFO with 4 bytes of it.
bool KernelTellsLastArrival() {
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  tcp_info info{};
  socklen_t size = sizeof info;
  const bool told =
      probe >= 0 && getsockopt(probe, IPPROTO_TCP, TCP_INFO, &info, &size) == 0 &&
      size >= offsetof(tcp_info, tcpi_last_data_recv) + sizeof info.tcpi_last_data_recv;
  if (probe >= 0) close(probe);
  return told;
}

TEST_F(PartialAnswersTest, AnAnswerCutShortGivesNoStreamUrlThoughWhatCameParses) {
  // The whole JSON text comes first; the connection closes amid the blanks after it.
  service->SetHandler("get_url", [](const emulator::RecordedRequest&) {
    return JsonAnswer(R"({"url":"http/ts://stream.dunelo.tv/live/101.ts :aspect=1"})" +
                      std::string(4096, ' '));
  });
  service->InjectFault(Fault::CloseMidAnswer, 1, "get_url");
  EXPECT_EQ("(null)", StreamUrl(101));
  EXPECT_TRUE(Logged("cut short"));
  EXPECT_NE("(null)", StreamUrl(101)) << "the next answer, whole, gives the URL";
}

// A header line trickled over more than the 20 s without bytes that mark a stall.
TEST_F(PartialAnswersTest, AHeaderLineArrivingByteByByteIsNoStall) {
  if (!KernelTellsLastArrival())
    GTEST_SKIP() << "the kernel's TCP_INFO does not tell the last arrival here (as under "
                    "qemu-user): a header line in the making cannot be told from a stall";
  service->SetHandler("get_url", [](const emulator::RecordedRequest&) {
    emulator::Answer answer = JsonAnswer(R"({"url":"http/ts://stream.dunelo.tv/live/101.ts"})");
    answer.headers.emplace_back("X-Slow", std::string(1000, 'x'));
    return answer;
  });
  service->SetTrickleDuration(std::chrono::seconds(25));
  service->InjectFault(Fault::SpreadTrickle, 1, "get_url");
  EXPECT_EQ("http://stream.dunelo.tv/live/101.ts", StreamUrl(101));
  EXPECT_FALSE(Logged("nothing arrived"));
}
}  // namespace
