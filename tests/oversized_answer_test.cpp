// SPDX-License-Identifier: GPL-2.0-or-later
// Answers over the size bound, with and without a Content-Length: each is abandoned with a
// log line, nothing of it reaches the host, and the next call works.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <ostream>
#include <string>

#include "support/addon_fixture.h"
#include "support/case_names.h"

namespace {
using emulator::Answer;
using emulator::Fault;
using testsupport::AddonTest;
using testsupport::JsonAnswer;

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

TEST_F(OversizedAnswerTest, OversizedAnswerIsAbandonedAndTheNextCallWorks) {
  StartAndForgetLogin();
  service->InjectFault(Fault::Oversized, 1, "channel_list");
  EXPECT_EQ(0, Table().GetChannelsAmount());
  EXPECT_GT(Table().GetChannelsAmount(), 0);
}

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
    testsupport::CaseByName);

}  // namespace
