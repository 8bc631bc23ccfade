// SPDX-License-Identifier: GPL-2.0-or-later
// pvr.dunelo in a real Kodi 20 against the emulated service: what Kodi shows, plays and keeps.
// Each test has its own Kodi (home, ports, display), so ctest may run them side by side.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "kodi_harness/pvr_rpc.h"
#include "support/german_locale.h"
#include "support/lineup_checks.h"
#include "support/lineup_fixture.h"
#include "support/log_lines.h"

namespace kodi_test {
namespace {

using namespace std::chrono_literals;

constexpr int kConnected = 5;          // PVR_CONNECTION_STATE_CONNECTED
constexpr int kServerUnreachable = 1;  // PVR_CONNECTION_STATE_SERVER_UNREACHABLE

// Every channel of every group of Kodi's whose number is not the add-on's unique id.
std::vector<std::string> NumbersOtherThanIds(kodi_harness::KodiSession& kodi) {
  std::vector<Json::Value> groups = {"alltv", "allradio"};
  for (const char* type : {"tv", "radio"}) {
    for (const kodi_harness::KodiGroup& group : kodi_harness::GetChannelGroups(kodi, type))
      groups.emplace_back(group.groupId);
  }
  std::vector<std::string> out;
  for (const Json::Value& group : groups) {
    Json::Value params;
    params["channelgroupid"] = group;
    params["properties"].append("uniqueid");
    params["properties"].append("channelnumber");
    const Json::Value answer = kodi.Call("PVR.GetChannels", params);
    for (const Json::Value& channel : answer["channels"]) {
      if (channel["channelnumber"].asInt() != channel["uniqueid"].asInt()) {
        out.push_back("group " + group.asString() + ": channel " + channel["uniqueid"].asString() +
                      " has the number " + channel["channelnumber"].asString());
      }
    }
  }
  return out;
}

// One Kodi, started twice on the same home: first with the service up, then while it is down.
TEST_F(KodiLineupTest, ShowsLineupGuideAndStreamAndKeepsThemThroughAnOutage) {
  StartService();
  StartKodi(KodiOptions());
  EnableAndCheckLineup();
  if (HasFatalFailure()) return;
  CheckGuides();
  CheckPlayback();
  if (HasFatalFailure()) return;

  // Kodi started again while the service cannot be reached keeps everything it had.
  const int port = service->Port();
  service->Stop();
  service->ClearRequests();
  RestartKodi();
  ASSERT_TRUE(kodi->WaitForLogLine("PVR Manager: Started", KodiWait(30s)));
  ASSERT_TRUE(kodi->WaitUntil(
      [&] {
        const std::string log = kodi->ReadKodiLog();
        return !ErrorAnswerLines(log, kAddonId).empty();
      },
      30s))
      << "the add-on never answered an error while the service was down";
  ExpectLineupWithin(5s, "during the outage");
  const std::vector<int> outageStates = ConnectionStates(kodi->ReadKodiLog(), kAddonId);
  EXPECT_FALSE(outageStates.empty() || outageStates.back() != kServerUnreachable)
      << "the add-on did not report PVR_CONNECTION_STATE_SERVER_UNREACHABLE";

  // Back: the add-on's retry logs in, reports the connection and Kodi shows it all again.
  service->Start(port);
  const auto back = std::chrono::steady_clock::now();
  ASSERT_TRUE(kodi->WaitUntil([&] { return service->CountRequests("channel_list") > 0; }, 20s))
      << "the add-on did not fetch the channel list within 20 s of the service's return";
  EXPECT_TRUE(ReachesConnectionState(kConnected, 15s))
      << "the add-on did not report PVR_CONNECTION_STATE_CONNECTED";
  std::cerr << "[kodi] channel list fetched and connection reported "
            << MillisecondsSince(back).count() << " ms after the service came back\n";
  ExpectLineupWithin(30s, "after the service came back");
}

// The same checks in a German Kodi, with answers that carry real numbers the add-on skips; Kodi
// set to show the service's channel numbers shows them in every group.
TEST_F(KodiLineupTest, GermanKodiReadsAnswersWithRealNumbers) {
  const GermanLocale locale = FindGermanLocale(KODI_TEST_LOCPATH);
  ASSERT_TRUE(locale.missing.empty()) << locale.missing;
  emulator::ServiceEmulator::Options options;
  options.realNumbers = true;
  StartService(options);
  kodi_harness::KodiSessionOptions kodiOptions = KodiOptions();
  kodiOptions.files.guiSettings["locale.language"] = "resource.language.de_de";
  kodiOptions.files.guiSettings["locale.country"] = "Deutschland";
  kodiOptions.files.guiSettings["pvrmanager.usebackendchannelnumbers"] = "true";
  if (!locale.locpath.empty()) kodiOptions.env["LOCPATH"] = locale.locpath;
  StartKodi(kodiOptions);
  ASSERT_TRUE(kodi->WaitForLogLine("global locale set to de_DE.UTF-8", 10s))
      << "Kodi did not take the German locale";
  EnableAndCheckLineup();
  if (HasFatalFailure()) return;
  const std::vector<std::string> numbers = NumbersOtherThanIds(*kodi);
  EXPECT_TRUE(numbers.empty()) << numbers.size() << " channels numbered otherwise:\n"
                               << Summary(numbers);
  CheckGuides();
  CheckPlayback();
}

}  // namespace
}  // namespace kodi_test
