// SPDX-License-Identifier: GPL-2.0-or-later
// The host's fixed-width records compared byte for byte: texts cut so that each field ends in a
// zero byte, nothing after them, ids at the ends of their range, group names in byte order and
// each group known by its name as the record holds it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "support/addon_fixture.h"

namespace {
using testsupport::AddonTest;
using testsupport::JsonAnswer;

// The text as the host must get it in a zero-filled record: cut so the field ends in a zero byte.
template <std::size_t N>
void Fill(char (&field)[N], const std::string& text) {
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

// "" when both fields hold the same bytes, else where they first differ.
std::string Difference(const char* name, const void* got, const void* want, std::size_t size) {
  const auto* g = static_cast<const unsigned char*>(got);
  const auto* w = static_cast<const unsigned char*>(want);
  for (std::size_t i = 0; i < size; ++i)
    if (g[i] != w[i])
      return std::string(name) + " byte " + std::to_string(i) + " of " + std::to_string(size) +
             ": got " + std::to_string(g[i]) + ", want " + std::to_string(w[i]);
  return "";
}

#define FIELD_DIFFERENCE(got, want, member) \
  Difference(#member, &(got).member, &(want).member, sizeof(got).member)

std::vector<std::string> Differences(const PVR_CHANNEL& got, const PVR_CHANNEL& want) {
  std::vector<std::string> found;
  for (std::string d :
       {FIELD_DIFFERENCE(got, want, iUniqueId), FIELD_DIFFERENCE(got, want, bIsRadio),
        FIELD_DIFFERENCE(got, want, iChannelNumber), FIELD_DIFFERENCE(got, want, strChannelName),
        FIELD_DIFFERENCE(got, want, strInputFormat), FIELD_DIFFERENCE(got, want, strStreamURL),
        FIELD_DIFFERENCE(got, want, iEncryptionSystem), FIELD_DIFFERENCE(got, want, strIconPath),
        FIELD_DIFFERENCE(got, want, bIsHidden)})
    if (!d.empty()) found.push_back(d);
  return found;
}

std::vector<std::string> Differences(const PVR_CHANNEL_GROUP& got, const PVR_CHANNEL_GROUP& want) {
  std::vector<std::string> found;
  for (std::string d :
       {FIELD_DIFFERENCE(got, want, strGroupName), FIELD_DIFFERENCE(got, want, bIsRadio)})
    if (!d.empty()) found.push_back(d);
  return found;
}

std::string Icon(std::size_t length) { return length ? "/" + std::string(length - 1, 'i') : ""; }

const std::string kLongGroup = "A" + std::string(1499, 'a');

struct Row {
  std::string group;
  std::string idText;
  std::string name;
  std::string icon;
  std::optional<unsigned int> id;  // none: the channel is left out
};

// In service order, short texts after long ones in the same field, so that bytes left over from
// an earlier record would show in a later one. Icons of 1008 bytes and more are cut:
// with the 16-byte site root they fill the field up to its last byte, which stays zero.
const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      {"a", "-2147483648", std::string(2000, 'n'), Icon(1023), 0x80000000u},
      {"a", "2147483648", "one past the top", Icon(5), std::nullopt},
      {"a", "2147483647", "top", Icon(1022), 0x7fffffffu},
      {"a", "-2147483649", "one past the bottom", Icon(5), std::nullopt},
      {"a", "7", std::string(1500, 'm'), Icon(1015), 7u},
      {"a", "8", "e", Icon(1008), 8u},
      {"a", "9", "n", Icon(1007), 9u},
      {"B", "10", "b", Icon(0), 10u},
      {kLongGroup, "11", "c", Icon(2), 11u},
  };
  return rows;
}

std::string Lineup() {
  std::string body = R"({"groups":[)";
  std::string open;
  for (const Row& row : Rows()) {
    if (row.group != open) {
      if (!open.empty()) body += "]},";
      body += R"({"name":")" + row.group + R"(","channels":[)";
      open = row.group;
    } else {
      body += ",";
    }
    body += R"({"id":")" + row.idText + R"(","name":")" + row.name + R"(","icon":")" + row.icon +
            R"(","is_video":true})";
  }
  return body + "]}]}";
}

PVR_CHANNEL Expected(const Row& row) {
  PVR_CHANNEL c;
  std::memset(&c, 0, sizeof c);
  c.iUniqueId = *row.id;
  Fill(c.strChannelName, row.name);
  Fill(c.strStreamURL, "pvr://stream/" + std::to_string(static_cast<std::int32_t>(*row.id)));
  Fill(c.strIconPath, "http://dunelo.tv" + row.icon);
  return c;
}

class FixedWidthRecordsTest : public AddonTest {
 protected:
  void SetUp() override {
    AddonTest::SetUp();
    const std::string lineup = Lineup();
    service->SetHandler("channel_list",
                        [lineup](const emulator::RecordedRequest&) { return JsonAnswer(lineup); });
    ASSERT_EQ(ADDON_STATUS_OK, Start());
  }
};

TEST_F(FixedWidthRecordsTest, ChannelRecordsHoldTheirTextsAndZerosAndNothingElse) {
  std::vector<const Row*> kept;
  for (const Row& row : Rows())
    if (row.id) kept.push_back(&row);
  const auto tv = Channels(false);
  ASSERT_EQ(kept.size(), tv.channels.size());
  for (std::size_t i = 0; i < kept.size(); ++i)
    EXPECT_EQ(std::vector<std::string>(), Differences(tv.channels[i], Expected(*kept[i])))
        << "channel " << kept[i]->idText << ", icon of " << kept[i]->icon.size() << " bytes";
}

// Byte order puts every upper-case letter before every lower-case one.
TEST_F(FixedWidthRecordsTest, GroupsComeInByteOrderWithNothingAfterTheirNames) {
  EXPECT_EQ(3, Table().GetChannelGroupsAmount());
  const auto groups = Groups(false);
  const std::vector<std::string> names = {kLongGroup, "B", "a"};
  ASSERT_EQ(names.size(), groups.groups.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    PVR_CHANNEL_GROUP want;
    std::memset(&want, 0, sizeof want);
    Fill(want.strGroupName, names[i]);
    EXPECT_EQ(std::vector<std::string>(), Differences(groups.groups[i], want)) << "group " << i;
  }
}

std::string Group(const std::string& nameJson, const std::vector<int>& ids) {
  std::string group = R"({"name":)" + nameJson + R"(,"channels":[)";
  for (std::size_t i = 0; i < ids.size(); ++i)
    group += (i ? "," : "") + std::string(R"({"id":")") + std::to_string(ids[i]) +
             R"(","name":"c","icon":"","is_video":true})";
  return group + "]}";
}

class GroupNamesTest : public AddonTest {
 protected:
  void SetUp() override {
    AddonTest::SetUp();
    ASSERT_EQ(ADDON_STATUS_OK, Start());
  }
  std::vector<std::string> GroupNames() {
    std::vector<std::string> names;
    for (const PVR_CHANNEL_GROUP& g : Groups(false).groups) names.emplace_back(g.strGroupName);
    return names;
  }
  std::vector<unsigned int> MemberIds(const std::string& name) {
    std::vector<unsigned int> ids;
    for (const PVR_CHANNEL_GROUP_MEMBER& m : Members(name).members) {
      EXPECT_EQ(name, m.strGroupName);
      ids.push_back(m.iChannelUniqueId);
    }
    return ids;
  }
};

TEST_F(GroupNamesTest, GroupsAreKnownByTheNameAsPublished) {
  const std::string a1023(1023, 'a');
  const std::string euro = "\xE2\x82\xAC";
  const std::string a1022(1022, 'a');
  // A four-byte character with one, two or three of its bytes inside the bound, or all four.
  const std::string smiley = "\xF0\x9F\x98\x80";
  const std::string b1022(1022, 'b');
  const std::string c1021(1021, 'c');
  const std::string d1020(1020, 'd');
  const std::string e1019(1019, 'e');
  // Group i + 1 holds channel i + 1.
  const std::string names[] = {
      "\"" + a1023 + "b\"",
      "\"" + a1023 + "\"",
      "\"" + std::string(5000, 'a') + "\"",
      R"("News\u0000hidden")",
      R"("News")",
      "\"" + a1022 + euro + "\"",
      "\"" + b1022 + smiley + "\"",
      "\"" + c1021 + smiley + "\"",
      "\"" + d1020 + smiley + "\"",
      "\"" + e1019 + smiley + "\"",
  };
  std::string groups;
  for (std::size_t i = 0; i < std::size(names); ++i)
    groups += (i ? "," : "") + Group(names[i], {static_cast<int>(i + 1)});
  service->ScriptAnswer("channel_list", JsonAnswer(R"({"groups":[)" + groups + "]}"));
  // Names cut at 1023 bytes, at a zero byte and before a split character become one group each.
  EXPECT_EQ((std::vector<std::string>{"News", a1022, a1023, b1022, c1021, d1020, e1019 + smiley}),
            GroupNames());
  EXPECT_EQ(7, Table().GetChannelGroupsAmount());
  EXPECT_EQ((std::vector<unsigned int>{1, 2, 3}), MemberIds(a1023));
  EXPECT_EQ((std::vector<unsigned int>{4, 5}), MemberIds("News"));
  EXPECT_EQ((std::vector<unsigned int>{6}), MemberIds(a1022));
  EXPECT_EQ((std::vector<unsigned int>{7}), MemberIds(b1022));
  EXPECT_EQ((std::vector<unsigned int>{8}), MemberIds(c1021));
  EXPECT_EQ((std::vector<unsigned int>{9}), MemberIds(d1020));
  EXPECT_EQ((std::vector<unsigned int>{10}), MemberIds(e1019 + smiley));
}
}  // namespace
