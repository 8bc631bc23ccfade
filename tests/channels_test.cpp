// SPDX-License-Identifier: GPL-2.0-or-later
// Channels, groups and members as the host receives them.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "support/addon_fixture.h"

namespace {
using testsupport::AddonTest;
using testsupport::JsonAnswer;

// Cache order: Sport 3, 42 | Films -5, 3 | sport 7 (radio), 0 (radio), 8 (radio) | "" 9 | Sport 3.
const char* const kSmallLineup = R"({"groups":[
  {"name":"Sport","channels":[{"id":"3","name":"Sport 3","icon":"/i/3.png","is_video":true},
                              {"id":"0042","name":"Zweiundvierzig \u00c4","icon":"","is_video":1}]},
  {"name":"Films","channels":[{"id":-5,"name":"Minus","icon":"/i/m.png","is_video":true},
                              {"id":"3","name":"Sport 3","icon":"/i/3.png","is_video":true}]},
  {"name":"sport","channels":[{"id":"7","name":"Radio 7","icon":"/r/7.png","is_video":false},
                              {"id":"abc","name":"No id","icon":"/r/x.png","is_video":0},
                              {"id":" +8x","name":"Radio 8","icon":"/r/8.png"}]},
  {"channels":[{"id":9,"name":"Nameless group","icon":"/i/9.png","is_video":true}]},
  {"name":"Sport","channels":[{"id":"3","name":"Sport 3","icon":"/i/3.png","is_video":true}]}]})";

// Keeps order and repeats, so one comparison with a literal list checks which channels came, in
// what order and how often.
std::vector<unsigned int> Ids(const std::vector<PVR_CHANNEL>& channels) {
  std::vector<unsigned int> ids;
  for (const auto& c : channels) ids.push_back(c.iUniqueId);
  return ids;
}

std::vector<unsigned int> Ids(const std::vector<PVR_CHANNEL_GROUP_MEMBER>& members) {
  std::vector<unsigned int> ids;
  for (const auto& m : members) ids.push_back(m.iChannelUniqueId);
  return ids;
}

class ChannelsTest : public AddonTest {
 protected:
  // Sets the handler before the start, so the first request for the list already gets this text.
  // The lambda keeps only the pointer and reads the text anew for each request, so the text must
  // outlive the last answer: a literal does, a local string would not.
  void StartWith(const char* lineup) {
    service->SetHandler("channel_list",
                        [lineup](const emulator::RecordedRequest&) { return JsonAnswer(lineup); });
    ASSERT_EQ(ADDON_STATUS_OK, Start());
  }
};

// Nine records are kept, six for television and three for radio. The id "abc" reads as 0 and "
// +8x" as 8, and channel 8, which has no is_video at all, counts as radio. Channel 3 comes three
// times because each listing under a group is a record of its own.
TEST_F(ChannelsTest, SplitsTvAndRadioInServiceOrder) {
  StartWith(kSmallLineup);
  EXPECT_EQ(9, Table().GetChannelsAmount());
  const auto tv = Channels(false);
  const auto radio = Channels(true);
  EXPECT_EQ((std::vector<unsigned int>{3, 42, static_cast<unsigned int>(-5), 3, 9, 3}),
            Ids(tv.channels));
  EXPECT_EQ((std::vector<unsigned int>{7, 0, 8}), Ids(radio.channels));
  for (const auto& c : tv.channels) EXPECT_FALSE(c.bIsRadio);
  for (const auto& c : radio.channels) EXPECT_TRUE(c.bIsRadio);
  EXPECT_EQ(0, tv.foreignHandles + radio.foreignHandles);
  // The count and both lists are answered from a single fetch.
  EXPECT_EQ(1u, service->CountRequests("channel_list"));
}

TEST_F(ChannelsTest, FillsEveryFieldOfTheChannelRecord) {
  StartWith(kSmallLineup);
  const auto tv = Channels(false);
  ASSERT_EQ(6u, tv.channels.size());
  const PVR_CHANNEL& c = tv.channels[1];
  EXPECT_EQ(42u, c.iUniqueId);
  EXPECT_EQ(0u, c.iChannelNumber);
  EXPECT_STREQ("Zweiundvierzig \xC3\x84", c.strChannelName);
  EXPECT_STREQ("", c.strInputFormat);
  EXPECT_STREQ("pvr://stream/42", c.strStreamURL);
  EXPECT_EQ(0u, c.iEncryptionSystem);
  EXPECT_STREQ("http://dunelo.tv", c.strIconPath);  // empty icon path: the site root alone
  EXPECT_FALSE(c.bIsHidden);
  // The URL shows the id as a signed number, -5, although the record's unsigned field holds it as
  // 4294967291.
  EXPECT_STREQ("pvr://stream/-5", tv.channels[2].strStreamURL);
  EXPECT_STREQ("http://dunelo.tv/i/m.png", tv.channels[2].strIconPath);
  // Nothing but zeros after each text.
  const char* tail = c.strChannelName + std::strlen(c.strChannelName);
  EXPECT_TRUE(
      std::all_of(tail, c.strChannelName + sizeof c.strChannelName, [](char b) { return b == 0; }));
}

// Five groups are served, but the two named "Sport" become one, which leaves four. In byte order
// the empty name comes first and 'S' (0x53) precedes 's' (0x73). "sport" holds only radio channels
// and is still listed here, while the list of radio groups stays empty.
TEST_F(ChannelsTest, GroupsAreSortedBytewiseAndNeverRadio) {
  StartWith(kSmallLineup);
  EXPECT_EQ(4, Table().GetChannelGroupsAmount());
  const auto groups = Groups(false);
  std::vector<std::string> names;
  for (const auto& g : groups.groups) {
    names.push_back(g.strGroupName);
    EXPECT_FALSE(g.bIsRadio);
  }
  EXPECT_EQ((std::vector<std::string>{"", "Films", "Sport", "sport"}), names);
  EXPECT_TRUE(Groups(true).groups.empty());
}

// The start does not fetch the channel list either, so the zero below covers both steps.
TEST_F(ChannelsTest, RadioGroupsAskNothingOfTheService) {
  ASSERT_EQ(ADDON_STATUS_OK, Start());
  EXPECT_TRUE(Groups(true).groups.empty());
  EXPECT_EQ(0u, service->CountRequests("channel_list"));
}

// "Sport" gathers the members of both groups of that name in service order: 3 and 42 from the
// first, then 3 again from the last.
TEST_F(ChannelsTest, MembersMatchTheExactNameAndKeepDuplicates) {
  StartWith(kSmallLineup);
  const auto sport = Members("Sport");
  EXPECT_EQ((std::vector<unsigned int>{3, 42, 3}), Ids(sport.members));
  for (const auto& m : sport.members) {
    EXPECT_STREQ("Sport", m.strGroupName);
    EXPECT_EQ(0u, m.iChannelNumber);
  }
  EXPECT_EQ((std::vector<unsigned int>{7, 0, 8}), Ids(Members("sport").members));  // radio alike
  EXPECT_EQ((std::vector<unsigned int>{9}), Ids(Members("").members));
  EXPECT_TRUE(Members("SPORT").members.empty());
  EXPECT_TRUE(Members("Spor").members.empty());
}

TEST_F(ChannelsTest, EmptyOrFailedListsAreAskedForAgainAndAFilledOneNever) {
  ASSERT_EQ(ADDON_STATUS_OK, Start());
  for (const char* body :
       {"", "garbage", R"({"groups":[]})", R"({"groups":[{"name":"G","channels":[]}]})",
        R"({"error":{"code":12}})"}) {
    // Scripted twice because both counts below send a request: an empty or failed result is not
    // kept, so the first call leaves nothing for the second to use. A group without channels
    // counts as empty too.
    service->ScriptAnswer("channel_list", JsonAnswer(body), 2);
    EXPECT_EQ(0, Table().GetChannelsAmount()) << body;
    EXPECT_EQ(0, Table().GetChannelGroupsAmount()) << body;  // a failed fetch's list, read safely
  }
  service->ScriptAnswer("channel_list", JsonAnswer(kSmallLineup));
  EXPECT_EQ(9, Table().GetChannelsAmount());
  // Stays unused, because the list is filled by now; if it were fetched, the counts below would
  // fall to 0.
  service->ScriptAnswer("channel_list", JsonAnswer(R"({"groups":[]})"));
  EXPECT_EQ(9, Table().GetChannelsAmount());
  EXPECT_EQ(4, Table().GetChannelGroupsAmount());
  EXPECT_EQ(6u, Channels(false).channels.size());
  // Five bodies asked for twice make ten requests, and the filled list adds one.
  EXPECT_EQ(11u, service->CountRequests("channel_list"));
}

// Of the first group only 1 and the lowest 32-bit id remain; 2147483648 is one past the top and is
// dropped. A group whose name has the wrong type goes with its channels, here 7. Channels given as
// an object are accepted and come in key order, so "a" (8) precedes "b" (9) although the text has
// them the other way round.
TEST_F(ChannelsTest, WrongTypesDropOnlyTheRecordsThatHoldThem) {
  StartWith(R"({"groups":[
    {"name":"G","channels":[{"id":"1","name":"ok","icon":"/1","is_video":true},
                            {"id":"2","name":["bad"],"icon":"/2","is_video":true},
                            {"id":"3","name":"bad","icon":"/3","is_video":"yes"},
                            {"id":{},"name":"bad","icon":"/4","is_video":true},
                            "not a channel",
                            {"id":"2147483648","name":"out of range","icon":"/5","is_video":true},
                            {"id":"-2147483648","name":"lowest","icon":"/6","is_video":true}]},
    {"name":{"bad":1},"channels":[{"id":"7","name":"in a bad group","icon":"/7","is_video":true}]},
    {"name":"H","channels":{"b":{"id":"9","name":"second","icon":"","is_video":true},
                            "a":{"id":"8","name":"first","icon":"","is_video":true}}}]})");
  EXPECT_EQ((std::vector<unsigned int>{1, 0x80000000u, 8, 9}), Ids(Channels(false).channels));
}

TEST_F(ChannelsTest, LongTextsAreCutSoEveryFieldEndsInZero) {
  const std::string name(2000, 'n');
  const std::string icon(1100, 'i');
  const std::string group(1500, 'g');
  // Static because the handler holds only a pointer into this string and may outlast the test
  // body.
  static std::string lineup;
  lineup = R"({"groups":[{"name":")" + group + R"(","channels":[{"id":"1","name":")" + name +
           R"(","icon":"/)" + icon + R"(","is_video":true}]}]})";
  StartWith(lineup.c_str());
  const auto tv = Channels(false);
  ASSERT_EQ(1u, tv.channels.size());
  EXPECT_EQ(std::string(1023, 'n'), std::string(tv.channels[0].strChannelName));
  // The 16-byte site root, the slash and 1100 letters make 1117 bytes, of which 1023 fit before
  // the closing zero.
  EXPECT_EQ(1023u, std::strlen(tv.channels[0].strIconPath));
  const auto groups = Groups(false);
  ASSERT_EQ(1u, groups.groups.size());
  EXPECT_EQ(std::string(1023, 'g'), std::string(groups.groups[0].strGroupName));
}

TEST_F(ChannelsTest, ThreadsAskingFirstTogetherShareOneRequestAndSeeTheWholeList) {
  service->SetHandler("channel_list", [](const emulator::RecordedRequest&) {
    // Holds the first request open long enough for the other threads to ask while it is still
    // running.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return JsonAnswer(kSmallLineup);
  });
  ASSERT_EQ(ADDON_STATUS_OK, Start());
  std::vector<std::thread> threads;
  std::atomic<int> complete{0};
  for (int i = 0; i < 16; ++i)
    threads.emplace_back([&, i] {
      // Odd threads ask for the count and even ones for the television list. Each adds 1 only if
      // it saw the whole line-up, so a thread that met a partly filled list would leave the sum
      // below 16.
      if (i % 2) {
        complete += Table().GetChannelsAmount() == 9;
      } else {
        hostkit::Collector c;
        Table().GetChannels(c.Handle(), false);
        complete += c.channels.size() == 6;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(16, complete.load());
  EXPECT_EQ(1u, service->CountRequests("channel_list"));
}

TEST_F(ChannelsTest, StandardLineupArrivesWhole) {
  ASSERT_EQ(ADDON_STATUS_OK, Start());
  size_t listed = 0;
  for (const auto& g : service->GetLineup().groups) listed += g.channels.size();
  EXPECT_EQ(static_cast<int>(listed), Table().GetChannelsAmount());
  // Holds only while the served groups have distinct names and channels in them, since groups of
  // one name are merged and empty ones are not counted.
  EXPECT_EQ(static_cast<int>(service->GetLineup().groups.size()), Table().GetChannelGroupsAmount());
  EXPECT_EQ(listed, Channels(false).channels.size() + Channels(true).channels.size());
}

// Groups large enough to be read a channel at a time, between small ones.
TEST_F(ChannelsTest, LargeGroupsArriveWholeAndInOrder) {
  std::string body = R"({"groups":[)";
  std::vector<unsigned int> expected;
  const int sizes[] = {3, 400, 1, 500};
  for (int g = 0; g < 4; ++g) {
    body += std::string(g ? "," : "") + R"({"name":"G)" + std::to_string(g) + R"(","channels":[)";
    for (int c = 0; c < sizes[g]; ++c) {
      // Ids start at 1000, 2000, 3000 and 4000 for the four groups. No group reaches 1000
      // channels, so the ranges do not overlap and a lost or misplaced channel shows in the
      // comparison.
      const unsigned int id = 1000u * (g + 1) + c;
      expected.push_back(id);
      body += std::string(c ? "," : "") + R"({"id":")" + std::to_string(id) +
              R"(","name":"Channel with a longer name )" + std::to_string(id) +
              R"(","icon":"/img/)" + std::to_string(id) + R"(.png","is_video":1})";
    }
    body += "]}";
  }
  body += "]}";
  service->SetHandler("channel_list",
                      [body](const emulator::RecordedRequest&) { return JsonAnswer(body); });
  ASSERT_EQ(ADDON_STATUS_OK, Start());

  EXPECT_EQ(expected, Ids(Channels(false).channels));
  EXPECT_EQ(4, Table().GetChannelGroupsAmount());
  EXPECT_EQ(500u, Members("G3").members.size());
}

// The answer's 16 MiB holds more channels of the service's size than the channel cap keeps, so
// the cap is what cuts, and says so.
class ChannelCapTest : public AddonTest {
 protected:
  emulator::ServiceEmulator::Options EmulatorOptions() const override {
    emulator::ServiceEmulator::Options options = AddonTest::EmulatorOptions();
    // One channel more than the cap keeps, the smallest line-up that is cut.
    options.lineup = emulator::LargeLineup(100001, 100);
    return options;
  }
};

TEST_F(ChannelCapTest, AListBeyondTheCapKeepsItsFirst100000ChannelsAndSaysSo) {
  ASSERT_EQ(ADDON_STATUS_OK, Start());
  EXPECT_EQ(100000, Table().GetChannelsAmount());
  const std::vector<unsigned int> tv = Ids(Channels(false).channels);
  ASSERT_FALSE(tv.empty());
  // The first channel served is still the first one kept, so the cut falls at the end of the list.
  EXPECT_EQ(static_cast<unsigned int>(service->GetLineup().groups.front().channels.front().id),
            tv.front());
  std::size_t answerBytes = 0;
  for (const emulator::RecordedRequest& r : service->Requests())
    if (r.function == "channel_list") answerBytes = r.answerBytes;
  // The whole answer stayed below the size bound, so only the cap can have shortened the list.
  EXPECT_LT(answerBytes, 16u * 1024u * 1024u);
  EXPECT_FALSE(LogLines("holds more than 100000 entries").empty());
}
}  // namespace
