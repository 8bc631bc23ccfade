// SPDX-License-Identifier: GPL-2.0-or-later
// Text made safe for the terminal and for JSON, display widths and the times a user
// may write.
#include <gtest/gtest.h>
#include <json/json.h>
#include <utf8proc.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "json_lines.h"
#include "textkit/safe_text.h"
#include "textkit/text_table.h"
#include "textkit/text_width.h"
#include "time_text.h"

namespace {

using namespace std::string_literals;
using textkit::DisplayWidth;
using textkit::FitToWidth;

// A std::string, not a bare literal, so that the expected values below can be put together with +;
// two literals could not be added.
const std::string kFffd = "\xEF\xBF\xBD";  // U+FFFD, the replacement character

// Checked with utf8proc, not with the decoder under test.
bool Utf8procAccepts(const std::string& text) {
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  for (std::size_t pos = 0; pos < text.size();) {
    utf8proc_int32_t c = 0;
    // The length passed is what remains from pos, so a sequence cut short at the end of the text
    // is refused instead of being read past it.
    const utf8proc_ssize_t length =
        utf8proc_iterate(bytes + pos, static_cast<utf8proc_ssize_t>(text.size() - pos), &c);
    // Errors come back negative. Refusing zero as well means pos grows on each pass, so the loop
    // must end.
    if (length <= 0) return false;
    pos += static_cast<std::size_t>(length);
  }
  return true;
}

// True when a byte the terminal would act on is there: C0 (but the newline), DEL, or a
// C1 control or bidi override encoded in UTF-8.
bool HoldsTerminalControls(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Where char is signed, a byte such as 0xC2 would compare as negative and pass for a C0
    // control, hence the cast.
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte < 0x20 && byte != '\n') || byte == 0x7F) return true;
    // At the last byte, next is 0, which lies outside both ranges tested below.
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) return true;
    // E2 80 AA to E2 80 AE are U+202A to U+202E, the embeddings and overrides; E2 81 A6 to E2 81
    // A9 are U+2066 to U+2069, the isolates.
    if (byte == 0xE2 && next >= 0x80 && next <= 0x81 && i + 2 < text.size()) {
      const auto third = static_cast<unsigned char>(text[i + 2]);
      if ((next == 0x80 && third >= 0xAA && third <= 0xAE) ||
          (next == 0x81 && third >= 0xA6 && third <= 0xA9))
        return true;
    }
  }
  return false;
}

// The two results differ for well-formed controls: forTerminal has them replaced, forJson keeps
// them. Ill-formed bytes are replaced in both. The fields are std::string because one case holds a
// NUL byte.
struct SafeCase {
  std::string text;
  std::string forTerminal;
  std::string forJson;
};

TEST(SafeTextTest, NoControlReachesTheTerminalAndNoIllFormedSequenceEither) {
  const std::string kept = "e\xCC\x81 \xF0\x9F\x98\x80 \xE6\x9D\xB1 \xD0\xAF";  // é 😀 東 Я
  // Some literals are split because a hex escape takes in all hex digits that follow: "\x9B2J"
  // would start with the escape \x9B2. The number of replacements matters too: E6 9D could begin a
  // valid character and becomes one U+FFFD, while in ED A0 80 the A0 cannot follow ED, so each of
  // the three bytes becomes its own.
  const SafeCase cases[] = {
      {"Dunelo News", "Dunelo News", "Dunelo News"},
      {kept, kept, kept},
      {"red\x1B[31mX", "red" + kFffd + "[31mX", "red\x1B[31mX"},
      {"\x1B]0;owned\x07", kFffd + "]0;owned" + kFffd,
       "\x1B]0;owned\x07"},  // sets the window title
      {"a\tb\nc\rd", "a" + kFffd + "b" + kFffd + "c" + kFffd + "d", "a\tb\nc\rd"},
      {"a\0b"s, "a" + kFffd + "b", "a\0b"s},
      {"\x7F", kFffd, "\x7F"},
      {"\xC2\x9B"
       "2J",
       kFffd + "2J",
       "\xC2\x9B"
       "2J"},  // C1 CSI
      {"\xE2\x80\xAE"
       "evil",
       kFffd + "evil",
       "\xE2\x80\xAE"
       "evil"},  // right-to-left override
      {"\xE2\x81\xA6"
       "x",
       kFffd + "x",
       "\xE2\x81\xA6"
       "x"},  // isolate
      // The first embedding and the last isolate end, the ends of the two ranges.
      {"\xE2\x80\xAA"
       "a\xE2\x81\xA9"
       "b",
       kFffd + "a" + kFffd + "b",
       "\xE2\x80\xAA"
       "a\xE2\x81\xA9"
       "b"},
      {"\xFF", kFffd, kFffd},                                          // not a lead byte
      {"\x80x", kFffd + "x", kFffd + "x"},                             // stray continuation
      {"\xC0\xAF", kFffd + kFffd, kFffd + kFffd},                      // overlong '/'
      {"\xED\xA0\x80", kFffd + kFffd + kFffd, kFffd + kFffd + kFffd},  // a surrogate
      {"\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd,
       kFffd + kFffd + kFffd + kFffd},  // > U+10FFFF
      {"\xE6\x9D", kFffd, kFffd},       // cut short
      {"\xE6\x9Dx", kFffd + "x", kFffd + "x"},
  };
  for (const SafeCase& c : cases) {
    const std::string safe = textkit::SafeForTerminal(c.text);
    EXPECT_EQ(c.forTerminal, safe) << c.text;
    // Checks the result itself, apart from the table, so a wrong expected value cannot let a
    // control through.
    EXPECT_TRUE(Utf8procAccepts(safe) && !HoldsTerminalControls(safe)) << c.text;
    EXPECT_EQ(c.forJson, textkit::ValidUtf8(c.text)) << c.text;
    EXPECT_TRUE(Utf8procAccepts(textkit::ValidUtf8(c.text))) << c.text;
  }
}

TEST(SafeTextTest, TableCellsCannotDriveTheTerminalNorBreakTheColumns) {
  textkit::TextTable table({{"ID"}, {"Name"}, {"Group"}});
  table.AddRow({"1", "\x1B[2J\x1B[31mWiped", "News"});
  table.AddRow({"2", "Two\nLines", "\xFF\xFE"});
  table.AddRow({"3", "\xF0\x9F\x93\xBA TV",
                "\xE2\x80\xAE"
                "sweN"});
  std::ostringstream out;
  table.Print(out);
  const std::string text = out.str();
  EXPECT_TRUE(Utf8procAccepts(text) && !HoldsTerminalControls(text)) << text;
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // The header and three rows. A newline let through from "Two\nLines" would make a fifth line.
  ASSERT_EQ(4u, lines.size()) << text;
  // Measured in columns, not bytes, since U+FFFD takes three bytes and the emoji four.
  const int groupColumn = textkit::DisplayWidth(lines[0].substr(0, lines[0].find("Group")));
  for (std::size_t i = 1; i < lines.size(); ++i) {
    // The last pair of spaces ends just before the Group cell, however much padding precedes it.
    // This holds only while that cell contains no two spaces in a row, trailing padding included.
    const std::size_t lastGap = lines[i].rfind("  ");
    ASSERT_NE(std::string::npos, lastGap) << lines[i];
    EXPECT_EQ(groupColumn, textkit::DisplayWidth(lines[i].substr(0, lastGap + 2))) << lines[i];
  }
}

TEST(SafeTextTest, JsonLinesStayValidJsonAndCannotDriveTheTerminal) {
  Json::Value record;
  record["name"] = "\x1B[31mred\x7F\xC2\x9B\xE2\x80\xAE";
  record["broken"] =
      "a\xFF"
      "b\xED\xA0\x80";
  // Keys go through the same repair as values, checked below under U+FFFD followed by "key".
  record["\xC0key"] = 1;
  record["nested"].append("\xE6\x9D");
  // append returns a reference to the new element, so "deep" lands in the object at nested[1].
  record["nested"].append(Json::Value(Json::objectValue))["deep"] = "\x80\x01";
  record["kept"] = "e\xCC\x81 \xF0\x9F\x98\x80";
  std::ostringstream out;
  pvrhost::JsonLines(out).Write(record);
  const std::string line = out.str();
  // Must come before the next check: for an empty line, size() - 1 wraps round to npos, which is
  // also what find returns, and the comparison would pass.
  ASSERT_FALSE(line.empty());
  EXPECT_EQ(line.size() - 1, line.find('\n')) << "one record, one line: " << line;
  // JSON itself lets DEL, C1 controls and bidi overrides stand unescaped, so parsing alone would
  // not show that they were escaped.
  EXPECT_TRUE(Utf8procAccepts(line) && !HoldsTerminalControls(line)) << line;

  Json::CharReaderBuilder strict;
  Json::CharReaderBuilder::strictMode(&strict.settings_);
  Json::Value parsed;
  std::string errors;
  std::istringstream in(line);
  ASSERT_TRUE(Json::parseFromStream(strict, in, &parsed, &errors)) << errors << line;
  EXPECT_EQ("\x1B[31mred\x7F\xC2\x9B\xE2\x80\xAE", parsed["name"].asString());  // escaped, not lost
  EXPECT_EQ("a" + kFffd + "b" + kFffd + kFffd + kFffd, parsed["broken"].asString());
  EXPECT_EQ(1, parsed[kFffd + "key"].asInt());
  EXPECT_EQ(kFffd, parsed["nested"][0].asString());
  EXPECT_EQ(kFffd + "\x01", parsed["nested"][1]["deep"].asString());
  EXPECT_EQ(record["kept"], parsed["kept"]);
}

struct WidthCase {
  const char* text;
  int width;
};

TEST(TextWidthTest, CountsColumnsNotBytes) {
  // Россия 24 is 15 bytes but 6 + 1 + 2 = 9 columns; 東京 MX is 2 + 2 + 3 = 7, each ideograph taking
  // two. Controls and ill-formed bytes count as the replacements that would be shown.
  const WidthCase cases[] = {
      {"Dunelo News", 11},
      {"\xD0\xA0\xD0\xBE\xD1\x81\xD1\x81\xD0\xB8\xD1\x8F 24", 9},  // Россия 24
      {"\xE6\x9D\xB1\xE4\xBA\xAC MX", 7},                          // 東京 MX
      {"\xED\x95\x9C\xEA\xB5\xAD TV", 7},                          // 한국 TV
      {"e\xCC\x81", 1},                                            // e + combining acute
      {"a\xCC\x88\xCC\x81", 1},                                    // two combining marks
      {"\xE0\xA4\x95\xE0\xA5\x8D", 1},                             // Devanagari ka + virama
      {"\xF0\x9F\x98\x80", 2},                                     // emoji
      {"\xF0\x9F\x93\xBA TV", 5},                                  // television emoji, then " TV"
      {"\xFF"
       "ab",
       3},              // a stray byte is one column
      {"\xC0\xAF", 2},  // as two replacement characters
      {"\x1B[2J", 4},   // ESC shows as one replacement
  };
  for (const WidthCase& c : cases) EXPECT_EQ(c.width, textkit::DisplayWidth(c.text)) << c.text;
}

struct FitCase {
  const char* text;
  int width;
  const char* fitted;
};

TEST(TextWidthTest, FitsToExactlyTheWidthWithoutSplittingCharacters) {
  // The ellipsis takes one column of the width. For 東京 in 3, two remain and 東 fits; for 東京X in 2,
  // one remains, too narrow for 東, so a space fills it.
  const FitCase cases[] = {
      {"abcdef", 4, "abc\xE2\x80\xA6"},
      {"ab", 4, "ab  "},
      {"\xE6\x9D\xB1\xE4\xBA\xAC", 3, "\xE6\x9D\xB1\xE2\x80\xA6"},  // 東京 -> 東…
      {"\xE6\x9D\xB1\xE4\xBA\xAC", 4, "\xE6\x9D\xB1\xE4\xBA\xAC"},  // fits as it is
      {"\xE6\x9D\xB1\xE4\xBA\xACX", 2, "\xE2\x80\xA6 "},  // no room for 東 and the ellipsis
      {"abc", 0, ""},
      {"\x1B[2Jabc", 4, "\xEF\xBF\xBD[2\xE2\x80\xA6"},  // cut after the escape is made safe
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 3, "\xF0\x9F\x98\x80\xE2\x80\xA6"},  // 😀😀 -> 😀…
  };
  for (const FitCase& c : cases) {
    EXPECT_EQ(c.fitted, textkit::FitToWidth(c.text, c.width)) << c.text << " in " << c.width;
    EXPECT_EQ(c.width, textkit::DisplayWidth(textkit::FitToWidth(c.text, c.width))) << c.text;
  }
}

// An empty expected value means that the text must be refused.
struct TimeCase {
  const char* text;
  std::optional<time_t> expected;
};

TEST(TimeTextTest, ReadsTheTimesAUserWritesInLocalTime) {
  // POSIX gives the offset to add to local time to reach UTC, so -2 means two hours east.
  setenv("TZ", "XYZ-2", 1);  // UTC+2, no daylight saving
  tzset();
  const time_t now = 1363350600;  // 2013-03-15 12:30 UTC = 14:30 local
  // 14:00 local is 12:00 UTC, 1363348800; taking off 14 hours (50400 s) gives local midnight,
  // 1363298400, and adding 9 h 15 min (33300 s) gives 1363331700. A bare time stays on the current
  // day even when it has already passed. Out-of-range fields are refused, not carried over into
  // the next month or day.
  const TimeCase cases[] = {
      {"now", now},
      {"1363348800", 1363348800},
      {"2013-03-15 14:00", 1363348800},
      {"2013-03-15", 1363298400},  // local midnight = 22:00 UTC the day before
      {"today", 1363298400},
      {"09:15", 1363331700},
      {"2013-13-01", std::nullopt},
      {"2013-03-15 24:00", std::nullopt},
      {"2013-03-15 12:00x", std::nullopt},
      {"teatime", std::nullopt},
      {"", std::nullopt},
  };
  for (const TimeCase& c : cases) EXPECT_EQ(c.expected, pvrhost::ParseTime(c.text, now)) << c.text;
  EXPECT_EQ("2013-03-15 14:00", pvrhost::FormatLocal(1363348800, "%Y-%m-%d %H:%M"));
  // TZ belongs to the whole process, so the fixed zone must not stay for tests that run later. The
  // checks above are EXPECT, not ASSERT, so a mismatch still reaches this point.
  unsetenv("TZ");
  tzset();
}

}  // namespace
