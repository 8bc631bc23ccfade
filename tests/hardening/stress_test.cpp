// SPDX-License-Identifier: GPL-2.0-or-later
// Many host threads in every data-bearing entry point at once, while the service loses
// sessions, stalls briefly and garbles answers: no crash, no deadlock, only whole answers.
#include <atomic>
#include <chrono>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "hardening_support.h"
#include "support/addon_fixture.h"

namespace {
using Clock = std::chrono::steady_clock;
using emulator::Fault;
using hardening::GuideKey;
using hardening::Published;
using testsupport::AddonTest;

constexpr int kThreads = 32;
constexpr int kRounds = 3;  // each round starts with an empty channel cache
constexpr auto kRoundTime = std::chrono::seconds(2);
// A call still running at the end of a round ends within the add-on's 30 s transfer bound.
constexpr auto kJoinBound = std::chrono::seconds(45);
constexpr auto kStall = std::chrono::milliseconds(300);  // far below the add-on's 20 s bound
constexpr auto kDisturbanceInterval = std::chrono::milliseconds(15);
constexpr int kCallsBeforeReread = 3;
// Both ends on 15 March: one service request per guide call, so a guide is all or nothing.
constexpr time_t kGuideStart = testsupport::kToday - 4 * 3600;
constexpr time_t kGuideEnd = testsupport::kToday + 4 * 3600;
constexpr std::size_t kGuideChannels =
    5;  // channels, spread over the line-up, whose guide is asked for

enum class Op { Amount, Tv, Radio, GroupsAmount, Groups, RadioGroups, Members, Url, Guide };
// Stream URLs come twice as often: they are the calls whose results the host reads later.
const Op kMix[] = {Op::Amount,      Op::Tv,      Op::Radio, Op::GroupsAmount, Op::Groups,
                   Op::RadioGroups, Op::Members, Op::Url,   Op::Url,          Op::Guide};
const Op kMixWithoutUrl[] = {Op::Amount, Op::Tv,          Op::Radio,   Op::GroupsAmount,
                             Op::Groups, Op::RadioGroups, Op::Members, Op::Guide};

struct Expected {
  std::vector<hardening::ChannelKey> tv, radio;
  std::vector<std::string> groups;
  std::map<std::string, std::vector<unsigned int>> members;
  std::vector<int> channelIds;  // every channel once
  std::vector<int> guideChannels;
  std::map<int, std::vector<GuideKey>> guides;  // as published before any fault
};

// Wrong results seen by the workers: counted by kind, the first of each kept to show.
class Findings {
 public:
  void Add(const std::string& kind, const std::string& example) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto& [count, first] = kinds_[kind];
    if (count++ == 0) first = example;
  }
  std::string Report() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::ostringstream text;
    for (const auto& [kind, seen] : kinds_)
      text << kind << ": " << seen.first << " times, e.g. " << seen.second << "\n";
    return text.str();
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::pair<long, std::string>> kinds_;
};

struct Tally {
  std::atomic<long> calls{0};
  std::atomic<long> nothing{0};  // calls that gave the empty answer
  std::atomic<long> urls{0};
};

class Worker {
 public:
  Worker(const PVRClient& table, const Expected& expected, Findings& findings, Tally& tally,
         unsigned seed)
      : table_(table), expected_(expected), findings_(findings), tally_(tally), random_(seed) {}

  // Calls until the deadline, then settles the URL it still has to read again.
  void Run(Clock::time_point deadline) {
    while (Clock::now() < deadline || pending_) {
      const Op op = pending_ ? Pick(kMixWithoutUrl) : Pick(kMix);
      Call(op);
      ++tally_.calls;
      if (pending_ && --pending_->callsLeft == 0) Reread();
    }
  }

 private:
  struct PendingUrl {
    const char* text;
    std::string first;
    int channelId;
    int callsLeft;
  };

  template <std::size_t N>
  Op Pick(const Op (&mix)[N]) {
    return mix[random_() % N];
  }
  template <typename T>
  const T& PickFrom(const std::vector<T>& items) {
    return items[random_() % items.size()];
  }

  // Either everything the service lists or nothing at all.
  template <typename T>
  void ExpectWholeOrNothing(const char* kind, const std::vector<T>& published,
                            const std::vector<T>& whole) {
    if (published.empty()) {
      ++tally_.nothing;
    } else if (!(published == whole)) {
      findings_.Add(kind, std::to_string(published.size()) + " of " + std::to_string(whole.size()) +
                              " published");
    }
  }

  void ExpectZeroOr(const char* kind, int amount, std::size_t whole) {
    if (amount == 0) {
      ++tally_.nothing;
    } else if (amount != static_cast<int>(whole)) {
      findings_.Add(kind, std::to_string(amount) + " instead of " + std::to_string(whole));
    }
  }

  void Call(Op op) {
    hostkit::Collector collector;
    switch (op) {
      case Op::Amount:
        ExpectZeroOr("channel amount", table_.GetChannelsAmount(),
                     expected_.tv.size() + expected_.radio.size());
        return;
      case Op::Tv:
      case Op::Radio: {
        const bool radio = op == Op::Radio;
        table_.GetChannels(collector.Handle(), radio);
        ExpectWholeOrNothing(radio ? "radio channels" : "TV channels",
                             Published(collector.channels), radio ? expected_.radio : expected_.tv);
        break;
      }
      case Op::GroupsAmount:
        ExpectZeroOr("group amount", table_.GetChannelGroupsAmount(), expected_.groups.size());
        return;
      case Op::Groups:
        table_.GetChannelGroups(collector.Handle(), false);
        ExpectWholeOrNothing("groups", Published(collector.groups), expected_.groups);
        break;
      case Op::RadioGroups:
        table_.GetChannelGroups(collector.Handle(), true);
        if (!collector.groups.empty())
          findings_.Add("radio groups", collector.groups[0].strGroupName);
        break;
      case Op::Members: {
        const std::string& group = PickFrom(expected_.groups);
        const PVR_CHANNEL_GROUP record = testsupport::GroupRecord(group);
        table_.GetChannelGroupMembers(collector.Handle(), record);
        ExpectWholeOrNothing("group members", Published(collector.members),
                             expected_.members.at(group));
        break;
      }
      case Op::Url:
        Url(PickFrom(expected_.channelIds));
        return;
      case Op::Guide: {
        const int id = PickFrom(expected_.guideChannels);
        const PVR_CHANNEL channel = testsupport::ChannelRecord(static_cast<unsigned int>(id));
        table_.GetEPGForChannel(collector.Handle(), channel, kGuideStart, kGuideEnd);
        ExpectWholeOrNothing("guide", Published(collector.epg), expected_.guides.at(id));
        break;
      }
    }
    if (collector.foreignHandles != 0)
      findings_.Add("foreign handles", std::to_string(collector.foreignHandles));
  }

  void Url(int channelId) {
    const PVR_CHANNEL channel = testsupport::ChannelRecord(static_cast<unsigned int>(channelId));
    const char* text = table_.GetLiveStreamURL(channel);
    if (text == nullptr) {
      ++tally_.nothing;
      return;
    }
    ++tally_.urls;
    std::string first(text);
    if (!BelongsTo(first, channelId))
      findings_.Add("stream URL read at once",
                    "channel " + std::to_string(channelId) + " got " + first);
    pending_ = PendingUrl{text, std::move(first), channelId, kCallsBeforeReread};
  }

  // An error answer still parses, and without a "url" it gives the bare "http" (a lost session
  // that the retry still reports, a failed re-login); any other text is the channel's own URL.
  static bool BelongsTo(const std::string& url, int channelId) {
    return url == "http" || hardening::IsStreamUrlOf(url, channelId);
  }

  // The host may read the returned text again while it goes on calling the add-on.
  void Reread() {
    const std::string again(pending_->text);
    if (again != pending_->first || !BelongsTo(again, pending_->channelId))
      findings_.Add("stream URL read after " + std::to_string(kCallsBeforeReread) + " more calls",
                    "channel " + std::to_string(pending_->channelId) + " got " + pending_->first +
                        " then " + again);
    pending_.reset();
  }

  const PVRClient& table_;
  const Expected& expected_;
  Findings& findings_;
  Tally& tally_;
  std::minstd_rand random_;
  std::optional<PendingUrl> pending_;
};

// The service's misbehaviour during a round: lost sessions, short stalls, garbled answers.
void Disturb(emulator::ServiceEmulator& service, Clock::time_point deadline, unsigned seed) {
  std::minstd_rand random(seed);
  const char* const functions[] = {"", "channel_list", "get_url", "epg", "login"};
  const Fault garbling[] = {Fault::Garbage, Fault::EmptyBody, Fault::CloseMidAnswer};
  while (Clock::now() < deadline) {
    const char* function = functions[random() % std::size(functions)];
    switch (random() % 4) {
      case 0:
        service.ExpireSessions();
        break;
      case 1:
        service.InjectFault(Fault::Stall, 1, function);
        break;
      default:
        service.InjectFault(garbling[random() % std::size(garbling)],
                            1 + static_cast<int>(random() % 2), function);
    }
    std::this_thread::sleep_for(kDisturbanceInterval);
  }
}

class StressTest : public AddonTest {
 protected:
  Expected Expectations() {
    const emulator::Lineup& lineup = service->GetLineup();
    Expected expected;
    expected.tv = hardening::ExpectedChannels(lineup, false);
    expected.radio = hardening::ExpectedChannels(lineup, true);
    expected.groups = hardening::ExpectedGroupNames(lineup);
    for (const std::string& name : expected.groups)
      expected.members[name] = hardening::ExpectedMembers(lineup, name);
    for (const emulator::Channel& channel : emulator::DistinctChannels(lineup))
      expected.channelIds.push_back(channel.id);
    for (std::size_t i = 0; i < kGuideChannels; ++i)
      expected.guideChannels.push_back(
          expected.channelIds[i * expected.channelIds.size() / kGuideChannels]);
    // The guide has no other source of truth here than a quiet service.
    EXPECT_EQ(ADDON_STATUS_OK, Start());
    for (const int id : expected.guideChannels) {
      expected.guides[id] =
          Published(Guide(static_cast<unsigned int>(id), kGuideStart, kGuideEnd).epg);
      EXPECT_FALSE(expected.guides[id].empty()) << "channel " << id;
    }
    Stop();
    return expected;
  }

  // Once the service behaves again, every kind of call answers in full.
  void ExpectRecovered(const Expected& expected) {
    EXPECT_EQ(static_cast<int>(expected.tv.size() + expected.radio.size()),
              Table().GetChannelsAmount());
    EXPECT_TRUE(expected.tv == Published(Channels(false).channels));
    EXPECT_TRUE(expected.radio == Published(Channels(true).channels));
    EXPECT_EQ(expected.groups, Published(Groups(false).groups));
    EXPECT_EQ(expected.members.at("Sport"), Published(Members("Sport").members));
    for (const int id : expected.guideChannels) {
      EXPECT_TRUE(hardening::IsStreamUrlOf(StreamUrl(static_cast<unsigned int>(id)), id)) << id;
      EXPECT_TRUE(expected.guides.at(id) ==
                  Published(Guide(static_cast<unsigned int>(id), kGuideStart, kGuideEnd).epg))
          << id;
    }
  }
};

TEST_F(StressTest, ThirtyTwoThreadsGetWholeAnswersOrNothingWhileTheServiceMisbehaves) {
  const Expected expected = Expectations();
  service->SetStallDuration(kStall);
  Findings findings;
  Tally tally;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_EQ(ADDON_STATUS_OK, Start());
    // The first channel fetches fail while every thread waits on them.
    for (const Fault fault : {Fault::Garbage, Fault::CloseMidAnswer, Fault::EmptyBody})
      service->InjectFault(fault, 2, "channel_list");

    const Clock::time_point deadline = Clock::now() + kRoundTime;
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
      threads.emplace_back([&, seed = static_cast<unsigned>(round * kThreads + i + 1)] {
        Worker(Table(), expected, findings, tally, seed).Run(deadline);
      });
    }
    threads.emplace_back(
        [&, round] { Disturb(*service, deadline, 1000u + static_cast<unsigned>(round)); });
    hardening::JoinWithin(threads, kJoinBound + kRoundTime, "entry-point calls");

    service->ClearFaults();
    ExpectRecovered(expected);
    Stop();
  }
  EXPECT_EQ("", findings.Report());
  EXPECT_EQ(0, host->StrayTransfers());
  // The run meant something: calls in numbers, faults that bit, sessions lost and won back.
  EXPECT_GT(tally.calls.load(), kThreads * kRounds * 2L);
  EXPECT_GT(tally.nothing.load(), 0L);
  EXPECT_GT(tally.urls.load(), 0L);
  EXPECT_GT(service->CountRequests("login"), static_cast<std::size_t>(kRounds + 1));
  RecordProperty("calls", std::to_string(tally.calls.load()));
  RecordProperty("empty_answers", std::to_string(tally.nothing.load()));
}
}  // namespace
