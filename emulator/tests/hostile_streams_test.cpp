// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <limits>
#include <sstream>
#include <thread>

#include "curl_client.h"
#include "emulator/service_emulator.h"
#include "test_support.h"
#include "wire_reader.h"

namespace emulator {
namespace {

using namespace std::chrono_literals;
using namespace emulator_test;

// Exercises answers that are endless or very slow, mostly by reading the raw socket with ReadWire
// so that the timing and framing of the bytes can be seen. A fault is armed for one request, the
// request is sent, and the kept bytes, arrival times and reason for ending are examined. The flood
// test repeats each fault through CurlGet to see how an ordinary client fares. The last test uses
// a service of its own per fault, because it stops the service while a second thread is still
// reading.
class HostileStreamsTest : public ::testing::Test {
 protected:
  HostileStreamsTest() : service_(SmallOptions()) { port_ = service_.Start(); }

  ServiceEmulator service_;
  int port_ = 0;
};

TEST_F(HostileStreamsTest, FloodsGrowPastAMebibyteUntilTheClientGivesUp) {
  struct Case {
    Fault fault;
    bool bodyFirst;  // a chunked JSON body before the flood, which is then trailers
  };
  for (const Case& c : {Case{Fault::HeaderFlood, false}, Case{Fault::TrailerFlood, true}}) {
    SCOPED_TRACE(static_cast<int>(c.fault));
    service_.InjectFault(c.fault, 1, "login");
    WireLimits limits;
    limits.maxBytes = 2 * kMebibyte;
    const WireResult wire = ReadWire(port_, ProxyGet(kLoginPath), limits);
    ASSERT_TRUE(wire.connected);
    // Reading ends at the client's own byte limit, with the server still sending and the 5 s
    // deadline not reached.
    EXPECT_GE(wire.total, 2 * kMebibyte);
    EXPECT_FALSE(wire.closedByServer);
    EXPECT_LT(wire.elapsed, 3s);
    ASSERT_EQ(wire.kept.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << wire.kept.substr(0, 200);
    std::string rest;
    if (c.bodyFirst) {
      const size_t headEnd = wire.kept.find("\r\n\r\n");
      ASSERT_NE(headEnd, std::string::npos);
      // The last header's line end is kept, so a search for "\r\nName: value\r\n" also finds the
      // final header.
      const std::string head = wire.kept.substr(0, headEnd + 2);
      EXPECT_NE(head.find("\r\nTransfer-Encoding: chunked\r\n"), std::string::npos) << head;
      EXPECT_EQ(head.find("Content-Length"), std::string::npos) << head;
      std::istringstream chunk(wire.kept.substr(headEnd + 4));
      size_t size = 0;
      chunk >> std::hex >> size;
      // After the hexadecimal size is read, tellg is the number of its digits; 2 more skip the
      // line end. With headEnd 100 and a size line of "1a4", the body starts at 104 + 3 + 2 = 109
      // and is 420 bytes long.
      const size_t bodyAt = headEnd + 4 + static_cast<size_t>(chunk.tellg()) + 2;
      EXPECT_TRUE(Parse(wire.kept.substr(bodyAt, size)).isMember("sid"));
      // The line end of the one data chunk is followed by the zero chunk, after which header lines
      // count as trailers.
      EXPECT_EQ(wire.kept.substr(bodyAt + size, 5), "\r\n0\r\n");
      rest = wire.kept.substr(bodyAt + size + 5);
    } else {
      rest = wire.kept.substr(wire.kept.find("\r\n") + 2);
    }
    const std::string firstPad = "X-Pad-1: " + std::string(1024, 'x') + "\r\nX-Pad-2: ";
    EXPECT_EQ(rest.compare(0, firstPad.size(), firstPad), 0) << rest.substr(0, 80);

    // A client that counts the header bytes it keeps has to abandon the transfer.
    service_.InjectFault(c.fault, 1, "login");
    CurlRequest request;
    request.url = kApi + "login?login=demo&pass=demo";
    request.proxy = service_.ProxyUrl();
    const CurlResult counted = CurlGet(request);
    EXPECT_NE(counted.code, CURLE_OK);
    // A timeout would mean that the client merely waited; here the transfer must fail because of
    // the amount received.
    EXPECT_NE(counted.code, CURLE_OPERATION_TIMEDOUT);
    EXPECT_GT(counted.headerBytes, 100u << 10);
    // libcurl itself refuses more than 300 KiB of headers, but takes trailers without end.
    EXPECT_GT(counted.headerBytes, c.bodyFirst ? kMebibyte : 100u << 10);
    // Trailers come after the body, so that client already holds the login answer. The emptiness
    // test comes first because Parse reports a test failure on an empty body.
    EXPECT_EQ(!counted.body.empty() && Parse(counted.body).isMember("sid"), c.bodyFirst);
  }
}

// The arrival time of the byte at `offset`.
std::chrono::steady_clock::duration ArrivalOf(const WireResult& wire, size_t offset) {
  size_t seen = 0;
  for (const auto& arrival : wire.arrivals) {
    seen += arrival.bytes;
    // Offsets count from 0, so the comparison is strict: with reads of 10 and 5 bytes, offset 9
    // belongs to the first read and offset 10 to the second. An offset past the end gives the
    // largest duration.
    if (seen > offset) {
      return arrival.at;
    }
  }
  return std::chrono::steady_clock::duration::max();
}

TEST_F(HostileStreamsTest, SpreadTrickleKeepsEveryGapShortAndEndsOnTime) {
  const std::string guideDay(50000, 'g');
  service_.SetHandler("epg", [&guideDay](const RecordedRequest&) {
    return Answer{200, "{\"epg\":[],\"pad\":\"" + guideDay + "\"}", "application/json", {}};
  });
  struct Case {
    std::chrono::milliseconds firstByte;
    std::chrono::milliseconds total;
    std::string path;
  };
  const Case cases[] = {
      {0ms, 2000ms, kLoginPath},                  // a small answer: a byte or so at a time
      {800ms, 3000ms, "/v2.0/json/epg?cid=101"},  // 50 KB, a late start
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    service_.SetTrickleFirstByteDelay(c.firstByte);
    service_.SetTrickleDuration(c.total);
    // No function is named here, because the two cases ask for different ones.
    service_.InjectFault(Fault::SpreadTrickle, 1);
    WireLimits limits;
    // The extra 2 s let a late answer finish, so that it fails the timing checks below instead of
    // being cut off.
    limits.deadline = c.total + 2s;
    const WireResult wire = ReadWire(port_, ProxyGet(c.path), limits);
    ASSERT_TRUE(wire.closedByServer);

    const size_t headEnd = wire.kept.find("\r\n\r\n");
    ASSERT_NE(headEnd, std::string::npos);
    const std::string head = wire.kept.substr(0, headEnd + 2);
    const std::string body = wire.kept.substr(headEnd + 4);
    EXPECT_EQ(head.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << head;
    // The whole answer fits in the 64 KiB that are kept by default, so the body's size can be
    // compared with the announced length.
    EXPECT_NE(head.find("\r\nContent-Length: " + std::to_string(body.size()) + "\r\n"),
              std::string::npos)
        << head;
    EXPECT_TRUE(Parse(body).isObject());

    const auto first = wire.arrivals.front().at;
    const auto last = wire.arrivals.back().at;
    EXPECT_GE(first, c.firstByte - 5ms);
    EXPECT_LT(first, c.firstByte + 150ms);
    // The total includes the delay before the first byte: the second case ends at about 3000 ms,
    // not 3800.
    EXPECT_GE(last, c.total - 20ms);
    EXPECT_LT(last, c.total + 150ms);
    std::chrono::steady_clock::duration longestGap{};
    for (size_t i = 1; i < wire.arrivals.size(); ++i) {
      longestGap = std::max(longestGap, wire.arrivals[i].at - wire.arrivals[i - 1].at);
    }
    EXPECT_LT(longestGap, 100ms);
    // Evenly: the middle byte arrives half way through.
    const auto middle = ArrivalOf(wire, wire.total / 2);
    // Half way is 1000 ms in the first case and 800 + 2200 / 2 = 1900 ms in the second.
    const auto halfWay = c.firstByte + (c.total - c.firstByte) / 2;
    EXPECT_GT(middle, halfWay - 150ms);
    EXPECT_LT(middle, halfWay + 150ms);
  }
}

TEST(HostileStopTest, StopCutsEverySlowOrEndlessAnswerShort) {
  for (const Fault fault : {Fault::HeaderFlood, Fault::TrailerFlood, Fault::SpreadTrickle,
                            Fault::OversizedChunked, Fault::Trickle}) {
    SCOPED_TRACE(static_cast<int>(fault));
    ServiceEmulator service(SmallOptions());
    const int port = service.Start();
    // Left alone, a trickled answer would outlast the reader's 10 s deadline, so an early end can
    // be put down to Stop.
    service.SetTrickleDuration(30s);
    service.InjectFault(fault, 1, "login");
    std::atomic<bool> receiving{false};
    WireLimits limits;
    // Neither a byte limit nor stored bytes may end or burden the reading, since a flood has no
    // end of its own.
    limits.maxBytes = std::numeric_limits<size_t>::max();
    limits.deadline = 10s;
    limits.keptBytes = 0;
    limits.goOn = [&receiving](const WireResult&) {
      receiving = true;
      std::this_thread::sleep_for(2ms);  // a slow reader, so the answer is still going
      return true;
    };
    // If an assertion leaves the loop early, the future's destructor waits for the reader first,
    // so the captured limits and flag outlive the thread.
    auto reading = std::async(std::launch::async,
                              [&] { return ReadWire(port, ProxyGet(kLoginPath), limits); });
    const auto patience = std::chrono::steady_clock::now() + 2s;
    // Stop has to meet an answer in progress, so the test waits until the reader reports its first
    // bytes.
    while (!receiving && std::chrono::steady_clock::now() < patience) {
      std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(receiving);
    // The slow reader keeps even a finite body going this long: 17 MiB in reads of at most 64 KiB
    // takes 272 reads, or over 500 ms at 2 ms each.
    std::this_thread::sleep_for(100ms);
    const auto before = std::chrono::steady_clock::now();
    service.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 500ms);
    ASSERT_EQ(reading.wait_for(2s), std::future_status::ready);
    const WireResult wire = reading.get();
    // The reader must have seen the connection end, rather than its own deadline.
    EXPECT_TRUE(wire.closedByServer);
    EXPECT_LT(wire.elapsed, 2s);
  }
}

}  // namespace
}  // namespace emulator
