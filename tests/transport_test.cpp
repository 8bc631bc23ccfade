// SPDX-License-Identifier: GPL-2.0-or-later
// The service client's transport on the wire and its bounds, with short time limits, and what
// the client makes of what the transport met.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "DuneloTV.h"
#include "emulator/service_emulator.h"
#include "http_transport.h"
#include "request_text.h"
#include "support/case_names.h"
#include "support/log_recorder.h"

namespace {
using emulator::Fault;
using Clock = std::chrono::steady_clock;
using Failure = HttpOutcome::Failure;

// What the kernel tells of a socket's last arrival, as this program lets the transport see it.
enum class KernelView { Given, Refused, TooShort };
std::atomic<KernelView> g_kernelView{KernelView::Given};

const char* NameOf(KernelView view) {
  return view == KernelView::Given ? "Given" : view == KernelView::Refused ? "Refused" : "TooShort";
}
void PrintTo(KernelView view, std::ostream* out) { *out << NameOf(view); }
}  // namespace

// Failures by name in the tests' messages.
void PrintTo(HttpOutcome::Failure failure, std::ostream* out) {
  static const char* const kNames[] = {
      "None",     "Setup",    "Unreachable",      "Stalled",   "TookTooLong", "OutOfTime",
      "TooLarge", "CutShort", "TooManyRedirects", "Cancelled", "Other"};
  const auto index = static_cast<std::size_t>(failure);
  *out << (index < std::size(kNames) ? kNames[index] : "another failure");
}

// The transport, linked into this program, asks the kernel through this: a kernel without
// TCP_INFO, or one whose record ends before the time of the last arrival.
extern "C" int getsockopt(int socket, int level, int name, void* __restrict value,
                          socklen_t* __restrict length) noexcept {
  if (level == IPPROTO_TCP && name == TCP_INFO) {
    const KernelView view = g_kernelView.load();
    if (view == KernelView::Refused) {
      errno = ENOPROTOOPT;
      return -1;
    }
    if (view == KernelView::TooShort && *length > 8) *length = 8;
  }
  return static_cast<int>(syscall(SYS_getsockopt, socket, level, name, value, length));
}

namespace {
struct Fetched {
  HttpOutcome outcome;
  std::string answer;
  double seconds = 0;
};

class TransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("http_proxy");
    g_kernelView = KernelView::Given;
    service.Start();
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
    fetched.outcome = transport->Get(request, &fetched.answer);
    fetched.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return fetched;
  }

  emulator::ServiceEmulator service;
  HttpLimits limits;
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

// Nothing at all for the stall bound of 1 s.
const SlowCase kStall{
    "Stall", Fault::Stall,
    [](emulator::ServiceEmulator& s) { s.SetStallDuration(std::chrono::seconds(30)); },
    Failure::Stalled, 2.5};
// The header lines and the body's first byte, then nothing.
const SlowCase kStallMidAnswer{
    "StallMidAnswer", Fault::Trickle,
    [](emulator::ServiceEmulator& s) { s.SetTrickleInterval(std::chrono::seconds(30)); },
    Failure::Stalled, 2.5};

INSTANTIATE_TEST_SUITE_P(
    Bounds, SlowAnswerTest,
    ::testing::Values(kStall, kStallMidAnswer,
                      // A byte every 200 ms never stalls, but outlasts the total bound of 3 s.
                      SlowCase{"Trickle", Fault::Trickle,
                               [](emulator::ServiceEmulator& s) {
                                 s.SetTrickleInterval(std::chrono::milliseconds(200));
                               },
                               Failure::TookTooLong, 4.5}),
    testsupport::CaseByName);

// Without the kernel's word on a socket, the bytes the transport sees are all it goes by: whole
// header lines, each within the stall bound, are no stall, and a stall is still one.
class UnseenSocketTest : public TransportTest,
                         public ::testing::WithParamInterface<std::tuple<KernelView, SlowCase>> {};

TEST_P(UnseenSocketTest, OnlyTheBytesSeenTellAStall) {
  const auto& [view, c] = GetParam();
  g_kernelView = view;
  c.prepare(service);
  service.InjectFault(c.fault, 1, "channel_list");
  const Fetched fetched = Fetch("channel_list");
  EXPECT_EQ(c.failure, fetched.outcome.failure);
  EXPECT_EQ(c.failure == Failure::None, !fetched.answer.empty());
  EXPECT_LT(fetched.seconds, c.withinSeconds);
  if (c.failure == Failure::None) {
    EXPECT_GT(fetched.seconds, limits.stallTimeoutS) << "the head took longer than the bound";
  }
}

INSTANTIATE_TEST_SUITE_P(
    KernelViews, UnseenSocketTest,
    ::testing::Combine(
        ::testing::Values(KernelView::Refused, KernelView::TooShort),
        ::testing::Values(
            // Four header lines and the blank line 500 ms apart: the head takes twice the bound.
            SlowCase{"HeaderLinesApart", Fault::HeaderLinesApart,
                     [](emulator::ServiceEmulator& s) {
                       s.SetTrickleInterval(std::chrono::milliseconds(500));
                     },
                     Failure::None, 3.0},
            kStall, kStallMidAnswer)),
    [](const auto& info) {
      return std::string(NameOf(std::get<0>(info.param))) + std::get<1>(info.param).name;
    });

// A loopback connection of this process's own on a descriptor of its choosing, whose far end
// sends a byte every 50 ms: some other part of the host that keeps receiving.
class BusyConnection {
 public:
  ~BusyConnection() {
    m_stop = true;
    if (m_sender.joinable()) m_sender.join();
    if (m_far >= 0) close(m_far);
    if (m_near >= 0) close(m_near);
  }

  bool Open(int at) {
    const int near = socket(AF_INET, SOCK_STREAM, 0);
    if (near < 0 || (near != at && (dup2(near, at) != at || close(near) != 0))) return false;
    m_near = at;
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    auto* named = reinterpret_cast<sockaddr*>(&address);
    const bool connected = listener >= 0 && bind(listener, named, size) == 0 &&
                           listen(listener, 1) == 0 && getsockname(listener, named, &size) == 0 &&
                           connect(m_near, named, size) == 0 &&
                           (m_far = accept(listener, nullptr, nullptr)) >= 0;
    if (listener >= 0) close(listener);
    if (!connected) return false;
    m_sender = std::thread([this] {
      while (!m_stop && send(m_far, "x", 1, MSG_NOSIGNAL) == 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    });
    return true;
  }

 private:
  int m_near = -1;
  int m_far = -1;
  std::atomic<bool> m_stop{false};
  std::thread m_sender;
};

// The descriptor of this process's end of a loopback connection from `port`, or -1.
int DescriptorOfPort(int port) {
  for (int descriptor = 0; descriptor < 1024; ++descriptor) {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    if (getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &size) == 0 &&
        address.sin_family == AF_INET && ntohs(address.sin_port) == port)
      return descriptor;
  }
  return -1;
}

// The kernel gives a closed connection's descriptor to the next connection the process makes,
// any part of it: a connection that keeps receiving there hides no stall of the transport's.
TEST_F(TransportTest, AStallIsCaughtWhereAClosedConnectionsDescriptorKeepsReceiving) {
  Fetch("channel_list");
  const std::string peer = service.Requests().at(0).peer;
  const int descriptor = DescriptorOfPort(std::stoi(peer.substr(peer.rfind(':') + 1)));
  ASSERT_GE(descriptor, 0) << peer;
  service.InjectFault(Fault::CloseMidAnswer, 1, "channel_list");
  ASSERT_EQ(Failure::CutShort, Fetch("channel_list").outcome.failure);
  ASSERT_EQ(-1, fcntl(descriptor, F_GETFD)) << "closed with its connection";
  BusyConnection other;
  ASSERT_TRUE(other.Open(descriptor));

  kStallMidAnswer.prepare(service);
  service.InjectFault(kStallMidAnswer.fault, 1, "channel_list");
  const Fetched fetched = Fetch("channel_list");
  EXPECT_EQ(Failure::Stalled, fetched.outcome.failure);
  EXPECT_LT(fetched.seconds, kStallMidAnswer.withinSeconds);
}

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

// The service client over the same short bounds: what it makes of what the transport met.
class ShortBoundsClientTest : public TransportTest {
 protected:
  void SetUp() override {
    TransportTest::SetUp();
    options.apiBaseUrl = service.BaseUrl();
    options.limits = limits;
    options.log = errors.Sink();
    options.loginOnConstruction = false;
  }

  // The error lines the client logs.
  testsupport::LogRecorder errors{LogLevel::Error};
  DuneloTV::Options options;
};

TEST_F(ShortBoundsClientTest, AStallIsLoggedWithTheStallBound) {
  DuneloTV client("demo", "demo", options);
  ASSERT_EQ(LoginResult::Outcome::LoggedIn, client.TryLogin().outcome);
  service.SetStallDuration(std::chrono::seconds(30));
  service.InjectFault(Fault::Stall, 1, "channel_list");
  EXPECT_TRUE(client.GetChannelList()->empty());
  // The cause names the bound that ended it, the stall's, not the whole transfer's.
  EXPECT_EQ((std::vector<std::string>{
                "The service stopped answering the channel list: nothing arrived for 1 s"}),
            errors.Texts());
}

// The owner cancels before it lets the client go: what it still calls fails at once, asks the
// service nothing, tells nothing, and leaves the open connection to the logout.
TEST_F(ShortBoundsClientTest, AfterCancelEveryCallFailsAtOnceWithoutARequest) {
  constexpr std::time_t kDay = 1363348800;  // 15 March 2013, 12:00 UTC
  {
    DuneloTV client("demo", "demo", options);
    ASSERT_EQ(LoginResult::Outcome::LoggedIn, client.TryLogin().outcome);
    client.Cancel();
    const auto start = Clock::now();
    CallFailure failure = CallFailure::None;
    EXPECT_EQ("", client.GetUrl(101, &failure));
    EXPECT_EQ(CallFailure::Cancelled, failure);
    EXPECT_TRUE(client.GetChannelList()->empty());
    EXPECT_TRUE(client.GetEpg(101, static_cast<std::int32_t>(kDay)).empty());
    EXPECT_TRUE(client.GetEpg(101, kDay, kDay + 3600).failed);
    EXPECT_EQ(LoginResult::Outcome::Cancelled, client.TryLogin().outcome);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_EQ(1u, service.Requests().size()) << service.Requests().back().target;
  }
  EXPECT_EQ(std::vector<std::string>(), errors.Texts());
  const auto requests = service.Requests();
  ASSERT_EQ(2u, requests.size());
  EXPECT_EQ("logout", requests[1].function);
  EXPECT_EQ(1u, service.Connections()) << "the logout went on the login's connection";
}

TEST_F(ShortBoundsClientTest, ALoginAnsweredWithAServerErrorIsUnansweredWhateverItsBody) {
  using Outcome = LoginResult::Outcome;
  // Each with the words of a refusal: only below 500 are they the service's refusal.
  const std::pair<int, Outcome> cases[] = {
      {403, Outcome::Refused}, {500, Outcome::Unanswered}, {503, Outcome::Unanswered}};
  for (const auto& [status, outcome] : cases) {
    emulator::Answer answer;
    answer.status = status;
    answer.body = R"({"error":{"code":12,"message":"Wrong login or password"}})";
    service.ScriptAnswer("login", answer);
    EXPECT_EQ(outcome, DuneloTV("demo", "demo", options).TryLogin().outcome) << status;
  }
}
}  // namespace
