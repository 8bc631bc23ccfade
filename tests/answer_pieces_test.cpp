// SPDX-License-Identifier: GPL-2.0-or-later
// Answers read a piece at a time must give exactly what reading the whole parsed answer
// gives, whatever the answer looks like: its layout, its nesting, keys repeated or written
// with escapes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "answer_pieces.h"
#include "answer_readers.h"
#include "json_reader.h"
#include "support/read_fields.h"

namespace {
using testsupport::CaseName;
using testsupport::FieldsOf;

// Checks that answers read in pieces equal the same text parsed whole, for channel lists and for
// days of programmes. Each case is parsed whole first; then the outline step either refuses the
// layout or returns spans of the text, and the piece readers turn those spans into records. Both
// results are compared field by field. Cases also state how many records to expect, so two readers
// that wrongly agree on an empty result still fail. The last suite repeats a key once plain and
// once with an escape, where the later one must win.
ChannelList ReadWhole(const std::string& text) {
  Json::Value root;
  return json::Parse(text, root) ? answers::ReadChannelList(root) : ChannelList();
}

// Nesting of `depth` arrays, as the value of a channel member.
std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// `value` is pasted in as raw JSON, as one more member after the channel's usual ones. Nested(2),
// for example, gives "x":[[]].
std::string ChannelWithMember(const std::string& value) {
  return R"({"groups":[{"name":"G","channels":[{"id":"7","name":"N","icon":"/i","is_video":1,"x":)" +
         value + "}]}]}";
}

// The two expectations are independent. A broken channel inside a group leaves readInPieces true
// with 0 channels, since the outline is accepted and the fault is met only when the groups are
// read. A comment gives the reverse: the outline is refused, yet the whole parse finds 1 channel.
struct Case {
  const char* what;
  std::string text;
  bool readInPieces;  // whether the plain layout was recognised
  std::size_t channels;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Failures then show the label instead of the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

class ChannelListPiecesTest : public testing::TestWithParam<Case> {};

TEST_P(ChannelListPiecesTest, ReadsExactlyAsTheWholeAnswer) {
  const Case& c = GetParam();
  const ChannelList whole = ReadWhole(c.text);
  EXPECT_EQ(whole.size(), c.channels);

  Json::Value outline;
  std::vector<TextSpan> groups;
  // The assertion stops the test on a mismatch, because the spans mean something only when the
  // outline was recognised. For a refused layout the test ends here: the whole parse is the only
  // reading of it.
  ASSERT_EQ(answers::ParseAnswerOutline(c.text, "groups", outline, groups), c.readInPieces);
  if (c.readInPieces) {
    // Groups parsed in one go, and a channel at a time as large groups are.
    EXPECT_EQ(FieldsOf(answers::ReadChannelGroups(c.text, groups)), FieldsOf(whole));
    EXPECT_EQ(FieldsOf(answers::ReadChannelGroups(c.text, groups, 0)), FieldsOf(whole));
  }
}

// The root sits 1 level down, "groups" 2, a group 3, "channels" 4, a channel 5: a member value
// of a channel opens its first bracket at level 6, so 59 more levels reach the limit of 64.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ChannelListPiecesTest,
    testing::Values(
        Case{
            "plain",
            R"( {"groups":[{"id":"1","name":"A","channels":[{"id":"1","name":"One","icon":"/1","is_video":true},{"id":"2","name":"Two","icon":"","is_video":false}]} , {"name":"B","channels":[]}],"servertime":5} )",
            true, 2},
        Case{
            "texts holding brackets, quotes and escapes",
            R"({"groups":[{"name":"A]}\"[{","channels":[{"id":"3","name":"x\"}]\\","icon":"/{[","is_video":1}]}]})",
            true, 1},
        Case{"a group's channels as an object",
             R"({"groups":[{"name":"A","channels":{"b":{"id":"2"},"a":{"id":"1"}}}]})", true, 2},
        Case{
            "a repeated channels key",
            R"({"groups":[{"name":"A","channels":[{"id":"1"}],"channels":[{"id":"2"},{"id":"3"}]}]})",
            true, 2},
        Case{
            "a refused group name still has its channels checked",
            R"({"groups":[{"name":[1],"channels":[{"id":"1"},{"id":}]},{"name":"B","channels":[{"id":"2"}]}]})",
            true, 0},
        Case{
            "a broken channel in a later group",
            R"({"groups":[{"name":"A","channels":[{"id":"1"}]},{"name":"B","channels":[{"id":"2" "x"}]}]})",
            true, 0},
        Case{"text after the answer",
             R"({"groups":[{"name":"A","channels":[{"id":"1"}]}]} trailing words)", true, 1},
        Case{"broken text outside the groups",
             R"({"groups":[{"name":"A","channels":[{"id":"1"}]}],"x":tru})", false, 0},
        Case{"nesting at the limit", ChannelWithMember(Nested(59)), true, 1},
        Case{"nesting past the limit", ChannelWithMember(Nested(60)), true, 0},
        Case{"a comment", R"({"groups":[{"name":"A","channels":[/* ] */{"id":"1"}]}]})", false, 1},
        Case{"a repeated groups key",
             R"({"groups":[{"name":"A","channels":[{"id":"1"}]}],"groups":[]})", false, 0},
        Case{"an escaped groups key", R"({"gr\u006fups":[{"name":"A","channels":[{"id":"1"}]}]})",
             false, 1},
        // Refused whole as well: the classic reader takes no trailing comma, and no byte-order
        // mark.
        Case{"a trailing comma", R"({"groups":[{"name":"A","channels":[{"id":"1"}]},]})", false, 0},
        Case{"a trailing comma in a group", R"({"groups":[{"name":"A","channels":[{"id":"1"},]}]})",
             true, 0},
        Case{"a byte-order mark",
             "\xEF\xBB\xBF"
             R"({"groups":[{"name":"A","channels":[{"id":"1"}]}]})",
             false, 0},
        Case{"a group that is not an object",
             R"({"groups":[null,{"name":"A","channels":[{"id":"1"}]}]})", false, 1},
        Case{"an error member",
             R"({"error":{"code":11},"groups":[{"name":"A","channels":[{"id":"1"}]}]})", false, 1},
        Case{"not JSON", "<html>", false, 0}),
    CaseName);

// Reuses Case for programme entries. An entry sits one level higher than a channel would: root 1,
// "epg" 2, entry 3, so a member value opens at level 4. Nested(61) therefore reaches 3 + 61 = 64
// and is read, while Nested(62) reaches 65 and the whole day comes back empty.
class DayPiecesTest : public testing::TestWithParam<Case> {};

TEST_P(DayPiecesTest, ReadsExactlyAsTheWholeAnswer) {
  const Case& c = GetParam();
  Json::Value root;
  const auto whole =
      json::Parse(c.text, root) ? answers::ReadDayList(root) : std::vector<DuneloEpgEntry>();
  EXPECT_EQ(whole.size(), c.channels);

  Json::Value outline;
  std::vector<TextSpan> entries;
  ASSERT_EQ(answers::ParseAnswerOutline(c.text, "epg", outline, entries), c.readInPieces);
  if (c.readInPieces) {
    const auto pieces = answers::ReadDayEntries(c.text, entries);
    // The day reader returns nullopt when an entry can't be parsed, which keeps a broken day apart
    // from one that is merely empty. That must agree with whether the whole text parses.
    EXPECT_EQ(pieces.has_value(), json::Parse(c.text, root));
    // A broken day counts as an empty list here, which is what the whole reading yields when its
    // parse fails.
    EXPECT_EQ(FieldsOf(pieces.value_or(std::vector<DuneloEpgEntry>())), FieldsOf(whole));
  }
}

// `channels` counts the entries here.
INSTANTIATE_TEST_SUITE_P(
    Days, DayPiecesTest,
    testing::Values(
        Case{
            "plain",
            R"({"epg":[{"progname":"News","ut_start":100,"ut_end":200,"pdescr":"x"},{"progname":"Film","ut_start":"300","ut_end":400}]})",
            true, 1},
        Case{"a broken entry",
             R"({"epg":[{"progname":"News","ut_start":100,"ut_end":200},{"progname":}]})", true, 0},
        Case{"nesting at the limit",
             R"({"epg":[{"progname":"N","ut_start":1,"ut_end":2,"x":)" + Nested(61) + "}]}", true,
             1},
        Case{"nesting past the limit",
             R"({"epg":[{"progname":"N","ut_start":1,"ut_end":2,"x":)" + Nested(62) + "}]}", true,
             0},
        Case{"an entry that is not an object",
             R"({"epg":[1,{"progname":"N","ut_start":1,"ut_end":2}]})", false, 1},
        Case{"entries as an object", R"({"epg":{"b":{"progname":"B"},"a":{"progname":"A"}}})",
             false, 2},
        Case{"a lost session", R"({"error":{"code":11,"message":"x"},"epg":[]})", false, 0}),
    CaseName);

// --- keys written with escapes beside the same keys written plain --------------------------------

std::string Channel(int id) {
  // Channel(7) gives {"id":"7","name":"C7","icon":"/i","is_video":true}. The id goes in as a JSON
  // string, and the name follows from it, so a record mixed up with another shows in the
  // comparison.
  return R"({"id":")" + std::to_string(id) + R"(","name":"C)" + std::to_string(id) +
         R"(","icon":"/i","is_video":true})";
}

// A group over the size read in one go, so its channels are read one at a time.
std::string LargeGroup(const std::string& channelsKey, const std::string& otherKey) {
  // `first` goes under channelsKey and `second` under otherKey, which comes later in the text.
  // When both spell the same name, the three channels of `second` are the ones that must be read.
  std::string first, second;
  // Grows until the channel text alone reaches the limit, so the group as a whole exceeds it
  // whatever the constant is set to.
  for (int id = 1; first.size() < answers::kWholeGroupBytes; ++id)
    first += (id > 1 ? "," : "") + Channel(id);
  for (int id = 5001; id <= 5003; ++id) second += (id > 5001 ? "," : "") + Channel(id);
  // The keys are inserted unescaped, so a caller passes the backslash of an escape as part of the
  // text.
  return R"({"groups":[{"name":"L",")" + channelsKey + R"(":[)" + first + R"(],")" + otherKey +
         R"(":[)" + second + "]}]}";
}

// There is no expectation about the outline here: it may recognise the layout or refuse it. What
// matters is that the pieces, if offered, give the same records as the whole parse.
struct EscapedKeyCase {
  const char* what;
  std::string text;
  std::string key;      // the array member read a piece at a time
  std::size_t records;  // what the whole parse reads: the last of the repeated keys wins
};

void PrintTo(const EscapedKeyCase& c, std::ostream* out) { *out << c.what; }

class EscapedKeyTest : public testing::TestWithParam<EscapedKeyCase> {};

TEST_P(EscapedKeyTest, ReadsExactlyAsTheWholeAnswer) {
  const EscapedKeyCase& c = GetParam();
  Json::Value root;
  const bool parsed = json::Parse(c.text, root);
  // These texts are valid JSON. Without this check, a typing mistake in one would only surface as
  // a wrong record count.
  ASSERT_TRUE(parsed);
  Json::Value outline;
  std::vector<TextSpan> pieces;
  const bool inPieces = answers::ParseAnswerOutline(c.text, c.key, outline, pieces);
  if (c.key == "groups") {
    const ChannelList whole = answers::ReadChannelList(root);
    EXPECT_EQ(c.records, whole.size());
    // Both ways of reading a group have to honour the escaped key: the default limit, and the
    // limit of 0 that forces single channels.
    if (inPieces) {
      EXPECT_EQ(FieldsOf(whole), FieldsOf(answers::ReadChannelGroups(c.text, pieces)));
      EXPECT_EQ(FieldsOf(whole), FieldsOf(answers::ReadChannelGroups(c.text, pieces, 0)));
    }
  } else {
    const auto whole = answers::ReadDayList(root);
    EXPECT_EQ(c.records, whole.size());
    if (inPieces) {
      const auto day = answers::ReadDayEntries(c.text, pieces);
      // The whole text has already parsed, so nullopt would be a disagreement. The assertion also
      // guards the dereference below.
      ASSERT_TRUE(day.has_value());
      EXPECT_EQ(FieldsOf(whole), FieldsOf(*day));
    }
  }
}

// Group A holds one channel and group B two, so the count alone tells which of two repeated keys
// won: A then B gives 2, B then A gives 1. These strings stand above the suite that uses them
// because objects in one source file are initialised in order of definition.
const std::string kGroupA = R"([{"name":"A","channels":[)" + Channel(1) + "]}]";
const std::string kGroupB = R"([{"name":"B","channels":[)" + Channel(2) + "," + Channel(3) + "]}]";
// One entry against the two in kEntries, for the same reason as the groups. Neither has brackets
// of its own; the cases add them.
const std::string kEntry = R"({"progname":"E1","ut_start":100,"ut_end":200})";
const std::string kEntries =
    R"({"progname":"E2","ut_start":300,"ut_end":400},{"progname":"E3","ut_start":500,"ut_end":600})";

INSTANTIATE_TEST_SUITE_P(
    RepeatedKeys, EscapedKeyTest,
    testing::Values(
        EscapedKeyCase{"escaped groups after plain",
                       R"({"groups":)" + kGroupA + R"(,"gr\u006fups":)" + kGroupB + "}", "groups",
                       2},
        EscapedKeyCase{"escaped groups before plain",
                       R"({"gr\u006fups":)" + kGroupB + R"(,"groups":)" + kGroupA + "}", "groups",
                       1},
        EscapedKeyCase{"escaped first letter of groups",
                       R"({"groups":)" + kGroupA + R"(,"\u0067roups":)" + kGroupB + "}", "groups",
                       2},
        EscapedKeyCase{"escaped last letter of groups",
                       R"({"groups":)" + kGroupA + R"(,"group\u0073":)" + kGroupB + "}", "groups",
                       2},
        EscapedKeyCase{"escaped channels after plain",
                       R"({"groups":[{"name":"A","channels":[)" + Channel(1) +
                           R"(],"ch\u0061nnels":[)" + Channel(2) + "," + Channel(3) + "]}]}",
                       "groups", 2},
        EscapedKeyCase{"escaped channels in a large group",
                       LargeGroup("channels", "ch\\u0061nnels"), "groups", 3},
        EscapedKeyCase{"escaped epg after plain",
                       R"({"epg":[)" + kEntry + R"(],"\u0065pg":[)" + kEntries + "]}", "epg", 2},
        EscapedKeyCase{"escaped epg before plain",
                       R"({"\u0065pg":[)" + kEntries + R"(],"epg":[)" + kEntry + "]}", "epg", 1}),
    CaseName);
}  // namespace
