// SPDX-License-Identifier: GPL-2.0-or-later
// What the Kodi front-end shows of a catalogue and a guide: Kodi keeps TV and radio apart,
// knows a channel by its unique id and a programme by its broadcast id.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <map>
#include <memory>
#include <tuple>

#include "DuneloTV.h"
#include "catalogue_view.h"
#include "emulator/service_emulator.h"

namespace {
// Checks how a catalogue and a guide are turned into what Kodi is shown: channels and groups split
// into TV and radio, numbers within a group, channel numbers and broadcast ids. Small hand-made
// catalogues go through the view functions, which answer with positions in the catalogue; the
// tests map these back to service ids before comparing. The last test instead fetches real guide
// windows through the client from a local emulator with a fixed clock.
DuneloChannel Channel(int id, bool radio, const char* group) {
  DuneloChannel channel;
  channel.id = id;
  channel.isRadio = radio;
  channel.groupName = SharedText(group);
  return channel;
}

// Keeps the order of `positions`, so the comparisons check the order of the channels as well as
// which ones are present.
std::vector<int> Ids(const ChannelCatalogue& catalogue, const std::vector<std::size_t>& positions) {
  std::vector<int> ids;
  for (std::size_t p : positions) ids.push_back(catalogue.channels[p].id);
  return ids;
}

TEST(CatalogueViewTest, EachChannelOnceAndEachGroupOncePerKindOfItsChannels) {
  // Sport: TV 1, radio 7, TV 1 again | Films: TV 2, TV 1 | Music: radio 8
  const ChannelCatalogue catalogue({Channel(1, false, "Sport"), Channel(7, true, "Sport"),
                                    Channel(1, false, "Sport"), Channel(2, false, "Films"),
                                    Channel(1, false, "Films"), Channel(8, true, "Music")});
  // Channel 1 is listed three times, in two groups, and appears once, at its first place. Groups
  // come back in alphabetical order instead: Films before Sport, although Sport is listed first.
  EXPECT_EQ((std::vector<int>{1, 2}), Ids(catalogue, kodi_view::Channels(catalogue, false)));
  EXPECT_EQ((std::vector<int>{7, 8}), Ids(catalogue, kodi_view::Channels(catalogue, true)));
  EXPECT_EQ((std::vector<std::string>{"Films", "Sport"}), kodi_view::Groups(catalogue, false));
  EXPECT_EQ((std::vector<std::string>{"Music", "Sport"}), kodi_view::Groups(catalogue, true));
  EXPECT_EQ((std::vector<int>{1}), Ids(catalogue, kodi_view::Members(catalogue, "Sport", false)));
  EXPECT_EQ((std::vector<int>{7}), Ids(catalogue, kodi_view::Members(catalogue, "Sport", true)));
  // Repeats are dropped within one group, not across groups: channel 1 already belongs to Sport
  // and is still a member of Films, after 2 as in that group's own order.
  EXPECT_EQ((std::vector<int>{2, 1}),
            Ids(catalogue, kodi_view::Members(catalogue, "Films", false)));
  EXPECT_TRUE(kodi_view::Members(catalogue, "Films", true).empty());
  EXPECT_TRUE(kodi_view::Members(catalogue, "None", false).empty());
}

// Kodi's repeated questions are answered from the lineup worked out once per snapshot: the
// same channels and groups, each kind apart, as the view works them out.
TEST(CatalogueViewTest, TheLineupOfASnapshotHoldsEachKindsChannelsAndGroups) {
  const auto catalogue = std::make_shared<const ChannelCatalogue>(ChannelList{
      Channel(1, false, "Sport"), Channel(7, true, "Sport"), Channel(1, false, "Sport"),
      Channel(2, false, "Films"), Channel(1, false, "Films"), Channel(8, true, "Music")});
  const kodi_view::Lineup lineup(catalogue);
  // Compares addresses: the lineup must refer to the very snapshot it was given, since its
  // positions are indexes into that catalogue.
  EXPECT_EQ(catalogue.get(), &lineup.Catalogue());
  const std::tuple<bool, std::vector<int>, std::vector<std::string>> cases[] = {
      {false, {1, 2}, {"Films", "Sport"}}, {true, {7, 8}, {"Music", "Sport"}}};
  for (const auto& [radio, ids, groups] : cases) {
    EXPECT_EQ(ids, Ids(*catalogue, lineup.Channels(radio))) << (radio ? "radio" : "TV");
    EXPECT_EQ(groups, lineup.Groups(radio)) << (radio ? "radio" : "TV");
  }
}

TEST(CatalogueViewTest, GroupMembersAreNumberedFromOneInTheGroupsOrderEachKindApart) {
  // Sport: TV 9, radio 7, TV 9 again, TV 3, radio 5 | Films: TV 2
  const ChannelCatalogue catalogue({Channel(9, false, "Sport"), Channel(7, true, "Sport"),
                                    Channel(9, false, "Sport"), Channel(3, false, "Sport"),
                                    Channel(5, true, "Sport"), Channel(2, false, "Films")});
  using Numbered = std::vector<std::pair<int, unsigned int>>;  // id, number in the group
  // The second TV 9 takes no number, so TV 3 gets 2 and not 3. Radio 7 and 5 stand between and
  // after the TV channels but are counted separately, as 1 and 2. A kind the group lacks and an
  // unknown group both give an empty list.
  const std::tuple<const char*, bool, Numbered> cases[] = {{"Sport", false, {{9, 1}, {3, 2}}},
                                                           {"Sport", true, {{7, 1}, {5, 2}}},
                                                           {"Films", false, {{2, 1}}},
                                                           {"Films", true, {}},
                                                           {"None", false, {}}};
  for (const auto& [group, radio, expected] : cases) {
    Numbered numbered;
    for (const kodi_view::NumberedMember& member :
         kodi_view::NumberedMembers(catalogue, group, radio))
      numbered.emplace_back(catalogue.channels[member.position].id, member.number);
    EXPECT_EQ(expected, numbered) << group << (radio ? " radio" : " TV");
  }
}

TEST(CatalogueViewTest, ChannelNumbersAreTheServiceIdsAndNoneBelowOne) {
  // Covers both sides of the boundary: 1 is the lowest id kept as a number, and 0 and negative ids
  // give 0. INT_MAX must pass through unchanged.
  const std::pair<int, unsigned int> cases[] = {{101, 101u}, {1, 1u},  {INT_MAX, 2147483647u},
                                                {0, 0u},     {-5, 0u}, {INT_MIN, 0u}};
  for (const auto& [id, number] : cases)
    EXPECT_EQ(number, kodi_view::ChannelNumber(Channel(id, false, "Any"))) << id;
}

TEST(CatalogueViewTest, BroadcastIdsAreStartTimesAndNeverZero) {
  // A start time keeps its 32 bits when read as unsigned, so -1 becomes 0xFFFFFFFF. Only 0 needs a
  // substitute, 0x80000000, which is also the bit pattern of INT_MIN.
  const std::pair<std::int32_t, unsigned int> cases[] = {
      {1363348800, 1363348800u}, {1, 1u},          {INT_MAX, 0x7FFFFFFFu},
      {-1, 0xFFFFFFFFu},         {0, 0x80000000u}, {INT_MIN, 0x80000000u}};
  for (const auto& [start, id] : cases) {
    DuneloEpgEntry entry;
    entry.startTime = start;
    EXPECT_EQ(id, kodi_view::BroadcastId(entry)) << start;
  }
}

// Kodi's window moves with the clock: a programme in two windows keeps its id in both.
TEST(CatalogueViewTest, AProgrammeHasTheSameBroadcastIdInEveryWindow) {
  constexpr std::int32_t kToday = 1363348800;  // 15 March 2013, 12:00:00 UTC
  constexpr std::int32_t kDay = 86400;
  // A proxy set in the environment could otherwise come between the client and the local emulator.
  unsetenv("http_proxy");
  emulator::ServiceEmulator::Options serviceOptions;
  serviceOptions.now = kToday;
  emulator::ServiceEmulator service(serviceOptions);
  service.Start();
  DuneloTV::Options options;
  options.apiBaseUrl = service.BaseUrl();
  DuneloTV client("demo", "demo", options);
  using Programme = std::tuple<std::string, std::int32_t, std::int32_t>;
  // Fetches four days of channel 101 from `start`, keyed by broadcast id. emplace reports false
  // for an id already present, so two programmes sharing an id within one window fail here instead
  // of one silently hiding the other.
  auto ids = [&](std::int32_t start) {
    std::map<unsigned int, Programme> byId;
    for (const DuneloEpgEntry& e : client.GetEpg(101, start, start + 4 * kDay).entries) {
      const unsigned int id = kodi_view::BroadcastId(e);
      EXPECT_NE(0u, id);
      EXPECT_TRUE(byId.emplace(id, Programme{e.title, e.startTime, e.endTime}).second)
          << "id " << id << " twice in the window from " << start;
    }
    return byId;
  };
  const auto earlier = ids(kToday - kDay);
  // Moves the window by 18017 seconds, a shift that isn't a whole number of hours. Of the 345600
  // seconds in a window, 327583 are still common to both, about 95 percent.
  const auto later = ids(kToday - kDay + 5 * 3600 + 17);
  ASSERT_GT(earlier.size(), 50u);
  std::size_t shared = 0;
  for (const auto& [id, programme] : later) {
    const auto found = earlier.find(id);
    // Programmes near the end of the later window lie beyond the earlier one, so a missing id is
    // no failure in itself.
    if (found == earlier.end()) continue;
    EXPECT_EQ(found->second, programme) << "id " << id;
    ++shared;
  }
  // Guards against a loop that skipped nearly everything: if ids changed with the window, few
  // would be found. With 100 programmes in the earlier window, at least 76 must be shared.
  EXPECT_GT(shared, earlier.size() * 3 / 4);
}
}  // namespace
