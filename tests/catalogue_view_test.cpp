// SPDX-License-Identifier: GPL-2.0-or-later
// What the Kodi 20 front-end shows of a catalogue: Kodi keeps TV and radio apart and knows a
// channel by its unique id.
#include <gtest/gtest.h>

#include "catalogue_view.h"

namespace {
DuneloChannel Channel(int id, bool radio, const char* group) {
  DuneloChannel channel;
  channel.id = id;
  channel.isRadio = radio;
  channel.groupName = SharedText(group);
  return channel;
}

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
  EXPECT_EQ((std::vector<int>{1, 2}), Ids(catalogue, kodi_view::Channels(catalogue, false)));
  EXPECT_EQ((std::vector<int>{7, 8}), Ids(catalogue, kodi_view::Channels(catalogue, true)));
  EXPECT_EQ((std::vector<std::string>{"Films", "Sport"}), kodi_view::Groups(catalogue, false));
  EXPECT_EQ((std::vector<std::string>{"Music", "Sport"}), kodi_view::Groups(catalogue, true));
  EXPECT_EQ((std::vector<int>{1}), Ids(catalogue, kodi_view::Members(catalogue, "Sport", false)));
  EXPECT_EQ((std::vector<int>{7}), Ids(catalogue, kodi_view::Members(catalogue, "Sport", true)));
  EXPECT_EQ((std::vector<int>{2, 1}),
            Ids(catalogue, kodi_view::Members(catalogue, "Films", false)));
  EXPECT_TRUE(kodi_view::Members(catalogue, "Films", true).empty());
  EXPECT_TRUE(kodi_view::Members(catalogue, "None", false).empty());
}
}  // namespace
