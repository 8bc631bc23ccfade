// SPDX-License-Identifier: GPL-2.0-or-later
// Faults a later change could easily bring back: the host's fixed-width records compared byte
// for byte, the order of group names, ids at the ends of their range, and answers over the
// size bound with and without a Content-Length.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/addon_test.h"

namespace {
using emulator::Answer;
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

// --- answers over the size bound -----------------------------------------------------------------

constexpr std::size_t kOverTheBound = 17u * 1024u * 1024u;

// The body in chunks of 64 KiB, as an answer without a Content-Length is sent.
std::string Chunked(const std::string& body) {
  constexpr std::size_t kChunk = 64 * 1024;
  char size[32];
  std::string framed;
  framed.reserve(body.size() + body.size() / kChunk * 12 + 16);
  for (std::size_t at = 0; at < body.size(); at += kChunk) {
    const std::size_t n = std::min(kChunk, body.size() - at);
    std::snprintf(size, sizeof size, "%zx\r\n", n);
    framed.append(size).append(body, at, n).append("\r\n");
  }
  return framed + "0\r\n\r\n";
}

Answer Framed(const std::string& body, bool chunked) {
  if (!chunked) return JsonAnswer(body);
  Answer answer = JsonAnswer(Chunked(body));
  answer.headers.emplace_back("Transfer-Encoding", "chunked");
  return answer;
}

// Long texts shortened, so a failure does not print megabytes.
std::string Shown(const std::string& url) {
  return url.size() <= 64 ? url
                          : url.substr(0, 32) + "... (" + std::to_string(url.size()) + " bytes)";
}

enum class Serving { WithContentLength, Chunked, ChunkedFault };

struct OversizedCase {
  const char* name;
  Serving serving;
};

void PrintTo(const OversizedCase& c, std::ostream* out) { *out << c.name; }

class OversizedAnswerTest : public AddonTest, public testing::WithParamInterface<OversizedCase> {
 protected:
  bool LoggedTooLarge() const { return !LogLines("too large").empty(); }
};

// A stream URL is visible in what the host gets: a kept answer over the bound would show as a
// URL where only "no URL" may. The emulator's own chunked fault sends a true answer without a
// Content-Length, but one without a URL: its loss shows in the log alone.
TEST_P(OversizedAnswerTest, StreamUrlAnswerOverTheBoundIsAbandonedAndTheNextCallWorks) {
  ASSERT_EQ(ADDON_STATUS_OK, Start());
  const Serving serving = GetParam().serving;
  const bool chunked = serving != Serving::WithContentLength;
  // The framing itself is read: a small answer framed the same way arrives whole. libcurl
  // reads a chunked answer by its chunks and leaves the Content-Length the emulator adds aside.
  service->ScriptAnswer("get_url", Framed(R"({"url":"1234567small"})", chunked));
  EXPECT_EQ("httpsmall", StreamUrl(101));
  EXPECT_FALSE(LoggedTooLarge());

  if (serving == Serving::ChunkedFault) {
    service->InjectFault(emulator::Fault::OversizedChunked, 1, "get_url");
  } else {
    // Words after a blank are player options: a kept answer would give "httpkept".
    service->ScriptAnswer(
        "get_url",
        Framed(R"({"url":"1234567kept )" + std::string(kOverTheBound, 'x') + R"("})", chunked));
  }
  EXPECT_EQ("(null)", Shown(StreamUrl(101)));
  EXPECT_TRUE(LoggedTooLarge());
  EXPECT_EQ(0u, StreamUrl(101).find("http://stream.dunelo.tv/live/101.ts"));
}

INSTANTIATE_TEST_SUITE_P(
    Framings, OversizedAnswerTest,
    testing::Values(OversizedCase{"WithContentLength", Serving::WithContentLength},
                    OversizedCase{"ChunkedUrl", Serving::Chunked},
                    OversizedCase{"ChunkedWithoutContentLength", Serving::ChunkedFault}),
    [](const testing::TestParamInfo<OversizedCase>& info) { return info.param.name; });

}  // namespace
