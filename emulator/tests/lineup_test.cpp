// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "emulator/lineup.h"

namespace emulator {
namespace {

// Pins down the properties of the two generated channel lists that other code can build on. The
// standard one must be large, irregular and the same on each call, with mixed groups, repeated
// channels, missing icons and names in several scripts. The large one must hold exactly the number
// of channels asked for, spread evenly over its groups. DistinctChannels serves throughout to
// count a channel once, however many groups list it.
TEST(StandardLineup, HasTheShapeClientsMustCopeWith) {
  const Lineup lineup = StandardLineup();
  const std::vector<Channel> channels = DistinctChannels(lineup);
  EXPECT_GE(lineup.groups.size(), 12u);
  EXPECT_GE(channels.size(), 250u);
  EXPECT_LE(channels.size(), 350u);

  std::map<int, int> listings;
  bool radioBesideTv = false;
  for (const Group& group : lineup.groups) {
    bool tv = false;
    bool radio = false;
    for (const Channel& channel : group.channels) {
      // Counts the groups that list each id, so a channel shared by two groups ends at 2.
      ++listings[channel.id];
      (channel.isVideo ? tv : radio) = true;
    }
    radioBesideTv = radioBesideTv || (tv && radio);
  }
  EXPECT_TRUE(radioBesideTv);
  EXPECT_EQ(listings.size(), channels.size());
  EXPECT_GT(std::count_if(listings.begin(), listings.end(),
                          [](const auto& entry) { return entry.second == 2; }),
            0);

  std::set<std::string> names;
  bool gapInIds = false;
  bool noIcon = false;
  int radios = 0;
  int previous = 0;
  for (const Channel& channel : channels) {
    EXPECT_GT(channel.id, 0);
    // Ids 101 and 103 in a row make a gap, 101 and 102 do not; the test for 0 leaves out the first
    // channel, which has no predecessor.
    gapInIds = gapInIds || (previous != 0 && channel.id > previous + 1);
    previous = channel.id;
    names.insert(channel.name);
    radios += channel.isVideo ? 0 : 1;
    if (channel.icon.empty()) {
      noIcon = true;
    } else {
      EXPECT_EQ(channel.icon, "/img/ico/" + std::to_string(channel.id) + ".png");
    }
  }
  EXPECT_TRUE(gapInIds);
  EXPECT_TRUE(noIcon);
  EXPECT_GT(radios, 20);
  for (const char* name : {"Čtyřka", "Россия 24", "Télé Bleue", "東京 MX News"}) {
    EXPECT_EQ(names.count(name), 1u) << name;
  }
}

TEST(StandardLineup, IsTheSameEveryTime) {
  const Lineup a = StandardLineup();
  const Lineup b = StandardLineup();
  ASSERT_EQ(a.groups.size(), b.groups.size());
  for (size_t g = 0; g < a.groups.size(); ++g) {
    ASSERT_EQ(a.groups[g].channels.size(), b.groups[g].channels.size());
    for (size_t c = 0; c < a.groups[g].channels.size(); ++c) {
      EXPECT_EQ(a.groups[g].channels[c].id, b.groups[g].channels[c].id);
      EXPECT_EQ(a.groups[g].channels[c].name, b.groups[g].channels[c].name);
    }
  }
}

TEST(LargeLineup, HoldsTheRequestedChannelCount) {
  struct Case {
    int channels;
    size_t groups;
  };
  // Without a group count, these cases fit 100 channels per group, rounded up and capped at 50
  // groups: 250 gives 3, and 20000 gives 50 rather than 200.
  for (const Case& c : {Case{5000, 50}, Case{20000, 50}, Case{250, 3}, Case{1, 1}}) {
    const Lineup lineup = LargeLineup(c.channels);
    EXPECT_EQ(lineup.groups.size(), c.groups) << c.channels;
    EXPECT_EQ(DistinctChannels(lineup).size(), static_cast<size_t>(c.channels));
  }
  EXPECT_TRUE(LargeLineup(0).groups.empty());
}

TEST(LargeLineup, SpreadsChannelsEvenlyInOrderOverTheGroupsAsked) {
  struct Case {
    int channels;
    int groups;
  };
  // Uneven divisions matter here: 10 channels in 3 groups make sizes of 3 or 4, and 2 channels in
  // 3 groups leave one group empty but still listed.
  for (const Case& c : {Case{50000, 1000}, Case{5000, 100}, Case{10, 3}, Case{2, 3}}) {
    SCOPED_TRACE(std::to_string(c.channels) + "/" + std::to_string(c.groups));
    const Lineup lineup = LargeLineup(c.channels, c.groups);
    ASSERT_EQ(lineup.groups.size(), static_cast<size_t>(c.groups));
    const size_t fewest = static_cast<size_t>(c.channels / c.groups);
    // Declared outside the group loop, so ids must rise across group borders too, which also rules
    // out a channel listed twice.
    int previous = 0;
    for (const Group& group : lineup.groups) {
      EXPECT_GE(group.channels.size(), fewest);
      EXPECT_LE(group.channels.size(), fewest + 1);
      for (const Channel& channel : group.channels) {
        EXPECT_GT(channel.id, previous);
        previous = channel.id;
      }
    }
    EXPECT_EQ(DistinctChannels(lineup).size(), static_cast<size_t>(c.channels));
  }
}

}  // namespace
}  // namespace emulator
