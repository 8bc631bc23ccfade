// SPDX-License-Identifier: GPL-2.0-or-later
// Stream URLs as the host receives them: the service's URL made playable, cut at the first
// control byte or blank, and each returned text kept readable while the host's threads go on
// asking; the keeper below forgets the least recently used host thread's texts only.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "stream_url_keeper.h"
#include "support/addon_fixture.h"

namespace {
using testsupport::AddonTest;
using testsupport::JsonAnswer;

class StreamUrlTest : public AddonTest {
 protected:
  void SetUp() override {
    AddonTest::SetUp();
    ASSERT_EQ(ADDON_STATUS_OK, Start());
  }
  std::string UrlFor(const std::string& answer) {
    service->ScriptAnswer("get_url", JsonAnswer(answer));
    return StreamUrl(101);
  }
};

TEST_F(StreamUrlTest, RewritesTheServicesUrl) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"url":"1234567rest"})", "httprest"},
      {R"({"url":"1234567rest more words"})", "httprest"},
      {R"({"url":"12 4567rest"})", "httprest"},
      {R"({"url":123456789})", "http89"},
      // Nothing left after "http" is no URL to play.
      {R"({"url":"1234567 rest"})", "(null)"},
      {R"({"url":"abc"})", "(null)"},
      {R"({"url":"1234567"})", "(null)"},
      {R"({"url":""})", "(null)"},
      {R"({"url":null})", "(null)"},
      {R"({})", "(null)"},
      {R"({"error":{"code":13}})", "(null)"},
      {R"({"url":true})", "(null)"},
      {"", "(null)"},
      {"not json", "(null)"},
      {R"({"url":["x"]})", "(null)"},
      {R"(["1234567x"])", "(null)"},
  };
  for (const auto& [answer, url] : cases) EXPECT_EQ(url, UrlFor(answer)) << answer;
}

TEST_F(StreamUrlTest, ServiceUrlBecomesAPlayableHttpUrl) {
  const std::string url = StreamUrl(101);
  EXPECT_EQ(0u, url.find("http://stream.dunelo.tv/live/101.ts")) << url;
  EXPECT_EQ(std::string::npos, url.find(' '));
}

TEST_F(StreamUrlTest, SendsTheSignedChannelId) {
  StreamUrl(42);
  StreamUrl(static_cast<unsigned int>(-7));
  StreamUrl(0);
  std::vector<std::string> queries;
  for (const auto& r : service->Requests())
    if (r.function == "get_url") queries.push_back(r.rawQuery);
  EXPECT_EQ((std::vector<std::string>{"cid=42", "cid=-7", "cid=0"}), queries);
}

TEST_F(StreamUrlTest, NoUrlReturnsNullAndEarlierUrlsStayReadable) {
  service->ScriptAnswer("get_url", JsonAnswer(R"({"url":"1234567first"})"));
  const char* first = Table().GetLiveStreamURL(testsupport::ChannelRecord(1));
  ASSERT_NE(nullptr, first);
  service->ScriptAnswer("get_url", JsonAnswer("garbage"));
  EXPECT_EQ(nullptr, Table().GetLiveStreamURL(testsupport::ChannelRecord(1)));
  EXPECT_STREQ("httpfirst", first);
  // A returned text outlives several more calls of many host threads.
  std::vector<std::thread> threads;
  for (int i = 0; i < 32; ++i)
    threads.emplace_back([&] {
      for (int call = 0; call < 4; ++call) StreamUrl(101);
    });
  for (auto& t : threads) t.join();
  EXPECT_STREQ("httpfirst", first);
  // Threads come and go: the texts of long-gone threads make room for new ones.
  for (int i = 0; i < 100; ++i) {
    std::thread([&] {
      EXPECT_EQ(0u, StreamUrl(101).find("http://stream.dunelo.tv/live/101.ts"));
    }).join();
  }
}

TEST_F(StreamUrlTest, StreamUrlsEndAtTheFirstControlByteOrBlank) {
  const std::pair<std::string, std::string> cases[] = {
      {R"({"url":"1234567://a/b\r\nX-Evil: 1"})", "http://a/b"},
      {R"({"url":"1234567://a/b\nc"})", "http://a/b"},
      {R"({"url":"1234567://a/b\tc"})", "http://a/b"},
      {R"({"url":"1234567://a/b\u0001c"})", "http://a/b"},
      {R"({"url":"1234567://a/b\u007fc"})", "http://a/b"},
      {R"({"url":"1234567://a/b\u0000c"})", "http://a/b"},
      {R"({"url":"1234567://a/\u00e4"})", "http://a/\xC3\xA4"},  // bytes of UTF-8 stay
      {R"({"url":"1234567\r://a"})", "(null)"},
      {R"({"url":"1234567://)" + std::string(8185, 'x') + R"("})",
       "http://" + std::string(8185, 'x')},
      {R"({"url":"1234567://)" + std::string(8186, 'x') + R"("})", "(null)"},  // over 8 KiB
  };
  for (const auto& [answer, url] : cases) EXPECT_EQ(url, UrlFor(answer)) << answer.substr(0, 60);
}

// Long enough to live on the heap, where a forgotten text is freed.
std::string Url(const std::string& tag) {
  return "http://stream.dunelo.tv/live/" + tag + std::string(64, '.') + tag;
}

// Threads that each keep one URL and stay alive until released, so that no thread id is
// reused and each counts as a thread of its own.
class WaitingThreads {
 public:
  WaitingThreads(StreamUrlKeeper& keeper, int count) {
    for (int i = 0; i < count; ++i)
      m_threads.emplace_back([this, &keeper, i] {
        keeper.Keep(Url("other" + std::to_string(i)));
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_kept;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_released; });
      });
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this, count] { return m_kept == count; });
  }
  ~WaitingThreads() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_released = true;
    }
    m_changed.notify_all();
    for (std::thread& t : m_threads) t.join();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  int m_kept = 0;
  bool m_released = false;
  std::vector<std::thread> m_threads;
};

// Under AddressSanitizer a wrong eviction is a use after free; in a plain build the freed
// texts are soon written over by the texts allocated after them.
TEST(StreamUrlKeeperTest, ANewThreadForgetsTheLeastRecentlyUsedThreadOnly) {
  StreamUrlKeeper keeper;
  const char* first = keeper.Keep(Url("first"));
  const char* second = keeper.Keep(Url("second"));
  {
    WaitingThreads others(keeper, StreamUrlKeeper::kThreads - 1);
    // This thread is now the most recent of the 64; the first of the others the least.
    const char* third = keeper.Keep(Url("third"));
    std::thread([&keeper] { keeper.Keep(Url("newcomer")); }).join();
    std::vector<std::string> overwriting;
    for (int i = 0; i < 64; ++i) overwriting.push_back(std::string(Url("first").size(), 'z'));
    EXPECT_STREQ(Url("first").c_str(), first);
    EXPECT_STREQ(Url("second").c_str(), second);
    EXPECT_STREQ(Url("third").c_str(), third);
  }
}

}  // namespace
