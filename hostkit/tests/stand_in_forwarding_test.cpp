// SPDX-License-Identifier: GPL-2.0-or-later
// Calls the stand-in helpers as an add-on would and checks what the
// RecordingHost behind the callback block saw.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "stand_in_helpers.h"

namespace {

using hostkit::Event;
using hostkit_test::StandInHelpers;

using RegisterFn = void* (*)(void*);
using UnregisterFn = void (*)(void*, void*);
using MessageFn = void (*)(void*, void*, int, const char*);
using GetSettingFn = bool (*)(void*, void*, const char*, void*);
using LocalizedFn = const char* (*)(void*, void*, int);
using ToUtf8Fn = char* (*)(void*, void*, const char*);
using LanguageFn = const char* (*)(void*, void*);
using FreeStringFn = void (*)(void*, void*, char*);
// The transfer functions share one signature apart from the type of the record, so each use names
// only the record.
template <typename Record>
using TransferFn = void (*)(void*, void*, ADDON_HANDLE, const Record*);

// The switch has no default, so a compiler that checks enum switches can point out a kind left out
// here. A value outside the enum falls through to "?".
const char* KindName(Event::Kind kind) {
  switch (kind) {
    case Event::Kind::AddonRegister:
      return "AddonRegister";
    case Event::Kind::AddonUnregister:
      return "AddonUnregister";
    case Event::Kind::PvrRegister:
      return "PvrRegister";
    case Event::Kind::PvrUnregister:
      return "PvrUnregister";
    case Event::Kind::Log:
      return "Log";
    case Event::Kind::Notification:
      return "Notification";
    case Event::Kind::SettingRead:
      return "SettingRead";
    case Event::Kind::Marker:
      return "Marker";
  }
  return "?";
}

// Turns each event into one line that a test can compare as text: the kind, then the level, the
// text and "+reg" where present. A log of level 3 with text "100% %s done" becomes "Log 3 100% %s
// done". Level 0 and empty text are left out, so those cases can't be told from the line.
std::vector<std::string> Describe(const std::vector<Event>& events) {
  std::vector<std::string> lines;
  for (const Event& event : events) {
    std::string line = KindName(event.kind);
    if (event.level != 0) line += " " + std::to_string(event.level);
    if (!event.text.empty()) line += " " + event.text;
    if (event.hadRegistration) line += " +reg";
    lines.push_back(line);
  }
  return lines;
}

// Gives each test its own recording host and helpers opened from that host's base path. The
// members depend on their order: cb comes from host, and helpers reads the path through cb, so
// moving helpers up would read an uninitialised pointer. Members go in reverse, so the helpers are
// destroyed before the host.
class StandInForwarding : public ::testing::Test {
 protected:
  template <typename Fn>
  Fn Addon(const char* name) {
    return StandInHelpers::Get<Fn>(helpers.addon, name);
  }
  template <typename Fn>
  Fn Pvr(const char* name) {
    return StandInHelpers::Get<Fn>(helpers.pvr, name);
  }

  hostkit::RecordingHost host;
  void* cb = host.Callbacks();
  // Found through the block's first member, as an add-on finds them.
  StandInHelpers helpers{*static_cast<const char* const*>(cb)};
  int registration = 0;  // the stand-ins never look inside it
  void* reg = &registration;
};

// Runs register and unregister against a host that accepts and one that refuses, for both helpers,
// and compares the events each pair leaves behind.
TEST_F(StandInForwarding, RegistrationFollowsTheHostsAnswer) {
  struct Case {
    const char* label;
    bool pvr;
    bool refuse;
    std::vector<std::string> events;
  };
  const std::vector<Case> cases = {
      {"addon accepted", false, false, {"AddonRegister", "AddonUnregister +reg"}},
      {"addon refused", false, true, {"AddonRegister", "AddonUnregister"}},
      {"pvr accepted", true, false, {"PvrRegister", "PvrUnregister +reg"}},
      {"pvr refused", true, true, {"PvrRegister", "PvrUnregister"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    host.ClearEvents();
    // Both switches are set in every round, so a refusal from the case before can't leak into this
    // one. Only the side under test can refuse.
    host.RefuseAddonRegistration(!c.pvr && c.refuse);
    host.RefusePvrRegistration(c.pvr && c.refuse);
    const auto registerMe =
        c.pvr ? Pvr<RegisterFn>("PVR_register_me") : Addon<RegisterFn>("XBMC_register_me");
    const auto unregisterMe =
        c.pvr ? Pvr<UnregisterFn>("PVR_unregister_me") : Addon<UnregisterFn>("XBMC_unregister_me");
    void* block = registerMe(cb);
    EXPECT_EQ(block == nullptr, c.refuse);
    // Unregistering happens even after a refusal, with a null block. The host still sees the call,
    // but without "+reg".
    unregisterMe(cb, block);
    EXPECT_EQ(Describe(host.Events()), c.events);
  }
}

// The expected event list follows the order of the calls below, so moving a call or a row of the
// reads table means moving its line there too.
TEST_F(StandInForwarding, MessagesAndSettingReadsAreRecordedInOrderWithoutValues) {
  host.SetSetting("host", "dune.local");
  host.SetSetting("password", "s3cret");
  host.SetSetting("long", std::string(3000, 'a'));
  const auto log = Addon<MessageFn>("XBMC_log");
  const auto notify = Addon<MessageFn>("XBMC_queue_notification");
  const auto getSetting = Addon<GetSettingFn>("XBMC_get_setting");

  // The percent signs show that the text travels as it is: treated as a format, "%s" would look
  // for an argument that isn't there.
  log(cb, reg, ADDON::LOG_ERROR, "100% %s done");
  notify(cb, reg, ADDON::QUEUE_WARNING, "Backend unreachable");

  struct Read {
    const char* name;
    bool found;
    std::string value;
  };
  const std::vector<Read> reads = {
      {"host", true, "dune.local"},
      {"password", true, "s3cret"},
      {"long", true, std::string(1023, 'a')},  // cut to the add-on's buffer
      {"missing", false, ""},
  };
  for (const Read& read : reads) {
    // Zeroed for each read, so a missing setting that leaves the buffer alone compares equal to
    // the empty string.
    char buffer[1024] = {};
    EXPECT_EQ(getSetting(cb, reg, read.name, buffer), read.found) << read.name;
    EXPECT_EQ(std::string(buffer), read.value) << read.name;
  }
  // After removal the same name is no longer found, yet the attempt is recorded like the first
  // one. That is why "SettingRead password" appears twice below, with neither value nor result.
  host.RemoveSetting("password");
  char buffer[1024] = {};
  EXPECT_FALSE(getSetting(cb, reg, "password", buffer));
  host.Mark("after");

  EXPECT_EQ(
      Describe(host.Events()),
      (std::vector<std::string>{"Log 3 100% %s done", "Notification 1 Backend unreachable",
                                "SettingRead host", "SettingRead password", "SettingRead long",
                                "SettingRead missing", "SettingRead password", "Marker after"}));
  EXPECT_EQ(host.Notifications(),
            (std::vector<std::pair<int, std::string>>{{1, "Backend unreachable"}}));
}

TEST_F(StandInForwarding, StringsAreTheAddonsOwnCopies) {
  host.SetLocalizedString(30000, "Host address");
  host.SetLocalizedString(30001, "Old");
  // Setting the same code again replaces the text: 30001 must give "Password", not "Old".
  host.SetLocalizedString(30001, "Password");
  const auto localized = Addon<LocalizedFn>("XBMC_get_localized_string");
  const auto toUtf8 = Addon<ToUtf8Fn>("XBMC_unknown_to_utf8");
  const auto language = Addon<LanguageFn>("XBMC_get_dvd_menu_language");
  const auto freeString = Addon<FreeStringFn>("XBMC_free_string");

  struct Case {
    int code;
    const char* text;
  };
  // An unknown code such as 12345 gives an empty string rather than null, and that string is freed
  // like the others.
  for (const Case& c : {Case{30000, "Host address"}, Case{30001, "Password"}, Case{12345, ""}}) {
    char* text = const_cast<char*>(localized(cb, reg, c.code));
    ASSERT_NE(text, nullptr) << c.code;
    EXPECT_STREQ(text, c.text) << c.code;
    freeString(cb, reg, text);
  }
  // The literal is split because a hex escape takes as many hex digits as follow: the "e" would
  // otherwise become part of \x9f.
  const char original[] =
      "Gr\xc3\xbc\xc3\x9f"
      "e";
  char* converted = toUtf8(cb, reg, original);
  EXPECT_STREQ(converted, original);
  // A different address proves a copy was made. Without one, freeString below would be handed an
  // array on the stack.
  EXPECT_NE(converted, original);
  freeString(cb, reg, converted);
  char* lang = const_cast<char*>(language(cb, reg));
  EXPECT_STREQ(lang, "en");
  freeString(cb, reg, lang);
}

// Sends records through two collectors, then through handles that are copied, unknown or null, and
// checks where each one ended up.
TEST_F(StandInForwarding, TransfersLandInTheCollectorTheirHandleNames) {
  const auto channel = Pvr<TransferFn<PVR_CHANNEL>>("PVR_transfer_channel_entry");
  const auto group = Pvr<TransferFn<PVR_CHANNEL_GROUP>>("PVR_transfer_channel_group");
  const auto member =
      Pvr<TransferFn<PVR_CHANNEL_GROUP_MEMBER>>("PVR_transfer_channel_group_member");
  const auto epg = Pvr<TransferFn<EPG_TAG>>("PVR_transfer_epg_entry");
  hostkit::Collector first;
  hostkit::Collector second;

  PVR_CHANNEL news{};
  news.iUniqueId = 7;
  std::strcpy(news.strChannelName, "News 24");
  channel(cb, reg, first.Handle(), &news);
  PVR_CHANNEL_GROUP films{};
  std::strcpy(films.strGroupName, "Films");
  group(cb, reg, second.Handle(), &films);
  PVR_CHANNEL_GROUP_MEMBER inFilms{};
  inFilms.iChannelUniqueId = 7;
  member(cb, reg, second.Handle(), &inFilms);

  char title[] = "Evening news";
  EPG_TAG titled{};
  titled.iUniqueBroadcastId = 1;
  titled.strTitle = title;
  epg(cb, reg, first.Handle(), &titled);
  // Changing the buffer after the call shows whether the collector kept the text or only the
  // pointer; the title must still read "Evening news" below.
  title[0] = 'X';  // the add-on's buffer is gone after the call
  EPG_TAG untitled{};
  untitled.iUniqueBroadcastId = 2;
  epg(cb, reg, first.Handle(), &untitled);

  // A copied handle has the same contents at another address. Its channel still reaches the first
  // collector, as the second of two, and raises foreignHandles to 1.
  ADDON_HANDLE_STRUCT copied = *first.Handle();
  channel(cb, reg, &copied, &news);
  int unrelated = 0;
  // This handle points at an int that belongs to no collector, so the transfer must be turned away
  // without treating that int as one.
  ADDON_HANDLE_STRUCT unknown{nullptr, &unrelated, 0};
  channel(cb, reg, &unknown, &news);
  channel(cb, reg, nullptr, &news);
  channel(cb, reg, first.Handle(), nullptr);

  ASSERT_EQ(first.channels.size(), 2u);
  EXPECT_EQ(first.channels[0].iUniqueId, 7u);
  EXPECT_STREQ(first.channels[0].strChannelName, "News 24");
  EXPECT_EQ(first.foreignHandles, 1);
  ASSERT_EQ(first.epg.size(), 2u);
  EXPECT_EQ(first.epg[0].tag.iUniqueBroadcastId, 1u);
  EXPECT_FALSE(first.epg[0].titleWasNull);
  EXPECT_EQ(first.epg[0].title, "Evening news");
  EXPECT_TRUE(first.epg[1].titleWasNull);
  EXPECT_TRUE(first.groups.empty());
  ASSERT_EQ(second.groups.size(), 1u);
  EXPECT_STREQ(second.groups[0].strGroupName, "Films");
  ASSERT_EQ(second.members.size(), 1u);
  EXPECT_EQ(second.members[0].iChannelUniqueId, 7u);
  EXPECT_TRUE(second.channels.empty());
  EXPECT_EQ(second.foreignHandles, 0);
  // The three strays are the unknown handle, the null handle and the null record. The copied
  // handle isn't among them.
  EXPECT_EQ(host.StrayTransfers(), 3);

  // A moved collector keeps its one group, and its handle must lead to the new object: the channel
  // sent next arrives there.
  hostkit::Collector moved(std::move(second));
  channel(cb, reg, moved.Handle(), &news);
  EXPECT_EQ(moved.groups.size(), 1u);
  EXPECT_EQ(moved.channels.size(), 1u);
}

// Eight threads make 200 transfers and 200 log calls each, so a lost update shows up as a count
// below 1600.
TEST_F(StandInForwarding, ConcurrentCallsAreAllRecorded) {
  const auto channel = Pvr<TransferFn<PVR_CHANNEL>>("PVR_transfer_channel_entry");
  const auto log = Addon<MessageFn>("XBMC_log");
  constexpr int kThreads = 8;
  constexpr int kCalls = 200;
  hostkit::Collector shared;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is captured by value because the loop changes t while the threads run. The
    // rest is shared by reference and outlives them, as they are joined below.
    threads.emplace_back([&, t] {
      PVR_CHANNEL entry{};
      entry.iUniqueId = static_cast<unsigned>(t);
      for (int i = 0; i < kCalls; ++i) {
        channel(cb, reg, shared.Handle(), &entry);
        log(cb, reg, ADDON::LOG_DEBUG, "tick");
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(shared.channels.size(), static_cast<size_t>(kThreads * kCalls));
  // Only the log calls count here: transfers leave no event, or the total would be 3200.
  EXPECT_EQ(host.Events().size(), static_cast<size_t>(kThreads * kCalls));
}

// Calls the helpers with a null block, a block without tables and a block whose tables hold no
// functions. Each call must return a failure value or do nothing, without crashing.
TEST_F(StandInForwarding, MissingHostPartsAnswerFailureQuietly) {
  // The empty braces set every callback in the table to null.
  HostKitAddonApi noAddonCallbacks{};
  HostKitPvrApi noPvrCallbacks{};
  HostKitCallbackBlock withoutTables{"/nowhere", nullptr, nullptr, nullptr};
  HostKitCallbackBlock withEmptyTables{"/nowhere", nullptr, &noAddonCallbacks, &noPvrCallbacks};
  PVR_CHANNEL entry{};
  hostkit::Collector collector;
  for (void* block : {static_cast<void*>(nullptr), static_cast<void*>(&withoutTables),
                      static_cast<void*>(&withEmptyTables)}) {
    EXPECT_EQ(Addon<RegisterFn>("XBMC_register_me")(block), nullptr);
    EXPECT_EQ(Pvr<RegisterFn>("PVR_register_me")(block), nullptr);
    Addon<UnregisterFn>("XBMC_unregister_me")(block, nullptr);
    Pvr<UnregisterFn>("PVR_unregister_me")(block, nullptr);
    Addon<MessageFn>("XBMC_log")(block, nullptr, ADDON::LOG_INFO, "lost");
    Addon<MessageFn>("XBMC_queue_notification")(block, nullptr, ADDON::QUEUE_INFO, "lost");
    char buffer[1024] = {};
    EXPECT_FALSE(Addon<GetSettingFn>("XBMC_get_setting")(block, nullptr, "host", buffer));
    char* text =
        const_cast<char*>(Addon<LocalizedFn>("XBMC_get_localized_string")(block, nullptr, 30000));
    EXPECT_STREQ(text, "");
    // The empty text is still the caller's to release. It goes to std::free directly, so the
    // helper has to allocate it with malloc or a relative.
    std::free(text);
    Pvr<TransferFn<PVR_CHANNEL>>("PVR_transfer_channel_entry")(block, nullptr, collector.Handle(),
                                                               &entry);
  }
  EXPECT_TRUE(collector.channels.empty());
  // None of the three blocks leads to the fixture's host, so it must have seen nothing.
  EXPECT_TRUE(host.Events().empty());
}

}  // namespace
