// SPDX-License-Identifier: GPL-2.0-or-later
// Faults a later change could easily bring back in the parts below the entry points: keys the
// piece reader must not take at face value, and which host thread the stream URL keeper forgets.
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "answer_pieces.h"
#include "answer_readers.h"
#include "json_reader.h"
#include "stream_url_keeper.h"

namespace {

// --- keys written with escapes beside the same keys written plain --------------------------------

using ChannelFields = std::tuple<std::int32_t, std::string, std::string, bool, std::string>;
using EntryFields = std::tuple<std::string, std::int32_t, std::int32_t>;

std::vector<ChannelFields> FieldsOf(const ChannelList& channels) {
  std::vector<ChannelFields> fields;
  for (const DuneloChannel& c : channels)
    fields.emplace_back(c.id, c.name, c.iconUrl, c.isRadio, c.groupName);
  return fields;
}

std::vector<EntryFields> FieldsOf(const std::vector<DuneloEpgEntry>& day) {
  std::vector<EntryFields> fields;
  for (const DuneloEpgEntry& e : day) fields.emplace_back(e.title, e.startTime, e.endTime);
  return fields;
}

std::string Channel(int id) {
  return R"({"id":")" + std::to_string(id) + R"(","name":"C)" + std::to_string(id) +
         R"(","icon":"/i","is_video":true})";
}

// A group over the size read in one go, so its channels are read one at a time.
std::string LargeGroup(const std::string& channelsKey, const std::string& otherKey) {
  std::string first, second;
  for (int id = 1; first.size() < answers::kWholeGroupBytes; ++id)
    first += (id > 1 ? "," : "") + Channel(id);
  for (int id = 5001; id <= 5003; ++id) second += (id > 5001 ? "," : "") + Channel(id);
  return R"({"groups":[{"name":"L",")" + channelsKey + R"(":[)" + first + R"(],")" + otherKey +
         R"(":[)" + second + "]}]}";
}

struct Case {
  const char* what;
  std::string text;
  std::string key;      // the array member read a piece at a time
  std::size_t records;  // what the whole parse reads: the last of the repeated keys wins
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

std::string CaseName(const testing::TestParamInfo<Case>& info) {
  std::string name;
  for (const char* p = info.param.what; *p; ++p)
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

class EscapedKeyTest : public testing::TestWithParam<Case> {};

TEST_P(EscapedKeyTest, ReadsExactlyAsTheWholeAnswer) {
  const Case& c = GetParam();
  Json::Value root;
  const bool parsed = json::Parse(c.text, root);
  ASSERT_TRUE(parsed);
  Json::Value outline;
  std::vector<TextSpan> pieces;
  const bool inPieces = answers::ParseAnswerOutline(c.text, c.key, outline, pieces);
  if (c.key == "groups") {
    const ChannelList whole = answers::ReadChannelList(root);
    EXPECT_EQ(c.records, whole.size());
    if (inPieces) {
      EXPECT_EQ(FieldsOf(whole), FieldsOf(answers::ReadChannelGroups(c.text, pieces)));
      EXPECT_EQ(FieldsOf(whole), FieldsOf(answers::ReadChannelGroups(c.text, pieces, 0)));
    }
  } else {
    const auto whole = answers::ReadDayList(root);
    EXPECT_EQ(c.records, whole.size());
    if (inPieces) {
      const auto day = answers::ReadDayEntries(c.text, pieces);
      ASSERT_TRUE(day.has_value());
      EXPECT_EQ(FieldsOf(whole), FieldsOf(*day));
    }
  }
}

const std::string kGroupA = R"([{"name":"A","channels":[)" + Channel(1) + "]}]";
const std::string kGroupB = R"([{"name":"B","channels":[)" + Channel(2) + "," + Channel(3) + "]}]";
const std::string kEntry = R"({"progname":"E1","ut_start":100,"ut_end":200})";
const std::string kEntries =
    R"({"progname":"E2","ut_start":300,"ut_end":400},{"progname":"E3","ut_start":500,"ut_end":600})";

INSTANTIATE_TEST_SUITE_P(
    RepeatedKeys, EscapedKeyTest,
    testing::Values(
        Case{"escaped groups after plain",
             R"({"groups":)" + kGroupA + R"(,"gr\u006fups":)" + kGroupB + "}", "groups", 2},
        Case{"escaped groups before plain",
             R"({"gr\u006fups":)" + kGroupB + R"(,"groups":)" + kGroupA + "}", "groups", 1},
        Case{"escaped first letter of groups",
             R"({"groups":)" + kGroupA + R"(,"\u0067roups":)" + kGroupB + "}", "groups", 2},
        Case{"escaped last letter of groups",
             R"({"groups":)" + kGroupA + R"(,"group\u0073":)" + kGroupB + "}", "groups", 2},
        Case{"escaped channels after plain",
             R"({"groups":[{"name":"A","channels":[)" + Channel(1) + R"(],"ch\u0061nnels":[)" +
                 Channel(2) + "," + Channel(3) + "]}]}",
             "groups", 2},
        Case{"escaped channels in a large group", LargeGroup("channels", "ch\\u0061nnels"),
             "groups", 3},
        Case{"escaped epg after plain",
             R"({"epg":[)" + kEntry + R"(],"\u0065pg":[)" + kEntries + "]}", "epg", 2},
        Case{"escaped epg before plain",
             R"({"\u0065pg":[)" + kEntries + R"(],"epg":[)" + kEntry + "]}", "epg", 1}),
    CaseName);

// --- the stream URL keeper -----------------------------------------------------------------------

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
