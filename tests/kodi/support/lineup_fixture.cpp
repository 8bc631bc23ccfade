// SPDX-License-Identifier: GPL-2.0-or-later
#include "lineup_fixture.h"

#include <chrono>
#include <iostream>

#include "emulator/stream_url.h"
#include "kodi_guide/guide_checks.h"
#include "kodi_guide/guide_completion.h"
#include "kodi_harness/pvr_rpc.h"
#include "lineup_checks.h"

namespace kodi_test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The requests for `function` about channel `id`.
std::vector<emulator::RecordedRequest> RequestsFor(const emulator::ServiceEmulator& service,
                                                   const std::string& function, int id) {
  // The id is compared as text, and a request without a `cid` parameter is passed over. Matches
  // keep the order of `Requests()`, which lets CheckPlayback take the last one with `back()`.
  std::vector<emulator::RecordedRequest> found;
  for (const emulator::RecordedRequest& r : service.Requests()) {
    const auto cid = r.params.find("cid");
    if (r.function == function && cid != r.params.end() && cid->second == std::to_string(id)) {
      found.push_back(r);
    }
  }
  return found;
}

// The token of a URL in the service's notation ("...?token=<hex> :options").
std::string TokenOf(const std::string& serviceUrl) {
  const size_t at = serviceUrl.find("token=");
  if (at == std::string::npos) return "";
  const size_t from = at + 6;
  // 6 is the length of "token=". Without a space after the token, `find` gives npos, and the huge
  // count that results makes `substr` run to the end of the text. For "?token=ab12 :x" the count
  // is 4 and the result "ab12".
  return serviceUrl.substr(from, serviceUrl.find(' ', from) - from);
}

}  // namespace

// Needs `expected` to be filled first, as EnableAndCheckLineup does. A difference is recorded
// without ending the test, so a caller that depends on the line-up has to look at HasFailure()
// itself.
void KodiLineupTest::ExpectLineupWithin(std::chrono::milliseconds timeout,
                                        const std::string& when) {
  const auto t0 = Clock::now();
  const std::vector<std::string> differences = WaitForLineup(*kodi, expected, KodiWait(timeout));
  EXPECT_TRUE(differences.empty()) << when << ", Kodi's channels and groups differ from the "
                                   << "service's (" << differences.size() << "):\n"
                                   << Summary(differences);
  std::cerr << "[kodi] " << when << ": line-up checked after " << MillisecondsSince(t0).count()
            << " ms\n";
}

void KodiLineupTest::EnableAndCheckLineup() {
  expected = ExpectLineup(service->GetLineup());
  // With an empty TV or radio side the comparison would prove little, and an empty line-up would
  // match a Kodi that has loaded nothing.
  ASSERT_FALSE(expected.tv.channels.empty() || expected.radio.channels.empty());
  // Taken before the add-on is enabled, so that it is a lower bound for the "now" Kodi uses for
  // its guide window; CheckGuides counts on that.
  enabledAt = Now();
  ASSERT_TRUE(kodi_harness::EnableAddon(*kodi, kAddonId));
  ExpectLineupWithin(60s, "after enabling the add-on");
  // ExpectLineupWithin does not stop on a difference. This does, so that the ids below are not
  // read from an incomplete line-up, where a later `kodiIds.at()` would throw.
  ASSERT_FALSE(HasFailure());
  kodiIds = KodiChannelIds(ReadKodiLineup(*kodi));
}

void KodiLineupTest::CheckGuides() {
  // The window is read back from Kodi, not taken from the options the fixture wrote, so the
  // expectation follows what Kodi really uses. Both values are turned from days into seconds.
  const int64_t past = kodi_harness::SettingValue(*kodi, "epg.pastdaystodisplay").asInt64() *
                       emulator::kSecondsPerDay;
  const int64_t future = kodi_harness::SettingValue(*kodi, "epg.futuredaystodisplay").asInt64() *
                         emulator::kSecondsPerDay;
  const auto t0 = Clock::now();
  for (const int id : SampleChannels(service->GetLineup())) {
    SCOPED_TRACE("guide of channel " + std::to_string(id));
    const int kodiId = kodiIds.at(id);
    // Kodi stores a channel's guide in one piece, for a window whose "now" it takes between
    // the enabling and the guide's arrival.
    ASSERT_TRUE(kodi->WaitUntil([&] { return !kodi_harness::GetBroadcasts(*kodi, kodiId).empty(); },
                                KodiWait(60s), 100ms))
        << "no broadcasts within " << KodiWait(60s).count() / 1000 << " s";
    // Now() is read once broadcasts have appeared, so Kodi's "now" lies between enabledAt and this
    // moment. One second more on either side absorbs the rounding to whole seconds. If the add-on
    // was enabled at 1000 and it is 1020 here, the window may start anywhere from 999 - past to
    // 1021 - past; its length stays the same.
    const GuideWindowRange range{enabledAt - 1 - past, Now() + 1 - past, past + future};
    const size_t required = ExpectGuide(id, range).required.size();
    // A window with hardly any programmes would let a nearly empty guide pass the comparison.
    ASSERT_GT(required, 10u);
    // The comparison is run inside the wait, and the dates asked are read anew on each call, so
    // guide requests that reach the service meanwhile are counted.
    const std::vector<std::string> differences = WaitForGuide(
        *kodi, kodiId,
        [&](const std::vector<kodi_harness::KodiBroadcast>& shown) {
          return GuideCompletionDifferences(id, range, DaysAsked(service->Requests(), id), shown);
        },
        KodiWait(5s));
    EXPECT_TRUE(differences.empty())
        << "the dates asked or the broadcasts differ from the emulator's guide for the window ("
        << differences.size() << ", " << required << " programmes required):\n"
        << Summary(differences);
    std::string asked;
    for (const std::string& day : DaysAsked(service->Requests(), id)) asked += " " + day;
    std::cerr << "[kodi] channel " << id << ": " << required
              << " programmes required, epg dates asked:" << asked << "\n";
  }
  std::cerr << "[kodi] guides checked after " << MillisecondsSince(t0).count() << " ms more\n";
}

// Follows one channel through the whole chain: Player.Open in Kodi, the add-on's get_url request,
// the URL the service gives, and Kodi's own request for the stream. EnableAndCheckLineup must have
// filled `kodiIds`, since Kodi is addressed by its own channel id.
void KodiLineupTest::CheckPlayback() {
  const int id = SampleChannels(service->GetLineup()).front();
  // Counted before Player.Open, so that the check further down can tell a URL given for this
  // playback from earlier ones.
  const size_t urlsBefore = service->StreamUrlsGiven().size();
  Json::Value open;
  open["item"]["channelid"] = kodiIds.at(id);
  EXPECT_EQ(kodi->Call("Player.Open", open).asString(), "OK");
  // The ".ts?" closes the id, so channel 1 does not match the stream of channel 12. The prefix is
  // a full URL because a request sent through an HTTP proxy names its target that way.
  const std::string streamPath = "http://stream.dunelo.tv/live/" + std::to_string(id) + ".ts?";
  std::vector<emulator::RecordedRequest> streamRequests;
  const bool opened = kodi->WaitUntil(
      [&] {
        // Each poll goes through all requests from the start; without clearing, a stream request
        // would be collected again on every round.
        streamRequests.clear();
        for (const emulator::RecordedRequest& r : service->Requests()) {
          if (r.function.empty() && r.target.rfind(streamPath, 0) == 0) streamRequests.push_back(r);
        }
        return !streamRequests.empty();
      },
      20s);
  // Looked at before `opened`, so that the failure names the first link that broke: an add-on that
  // never asked for a URL, or a Kodi that never opened it.
  const std::vector<emulator::RecordedRequest> asked = RequestsFor(*service, "get_url", id);
  ASSERT_FALSE(asked.empty()) << "the add-on never asked the service for channel " << id
                              << "'s stream URL";
  ASSERT_TRUE(opened) << "Kodi never requested " << streamPath << "... through the proxy";
  const std::vector<std::string> given = service->StreamUrlsGiven();
  ASSERT_GT(given.size(), urlsBefore);
  // The token comes from the last URL the service gave, so a stream opened with a stale or altered
  // token fails the comparison.
  const std::string expectedUrl = emulator::PlayableStreamUrlFor(id, TokenOf(given.back()));
  EXPECT_EQ(streamRequests.front().target, expectedUrl);
  EXPECT_EQ(streamRequests.front().host, "stream.dunelo.tv");
  // Even the last get_url request must precede the first stream request: the URL Kodi opened
  // cannot have been made up before the service answered.
  EXPECT_LT(asked.back().sequence, streamRequests.front().sequence);
  std::cerr << "[kodi] played channel " << id << ": " << streamRequests.front().target << "\n";
  try {
    Json::Value stop;
    stop["playerid"] = 1;
    kodi->Call("Player.Stop", stop, 3s);
  } catch (const kodi_harness::JsonRpcError&) {
    // The stream is no video, so Kodi may have stopped already.
  }
}

}  // namespace kodi_test
