// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/addon_fixture.h"

#include <cstdlib>
#include <cstring>

namespace testsupport {

hostkit::AddonLibrary& AddonTest::Addon() {
  static hostkit::AddonLibrary addon;
  return addon;
}

emulator::ServiceEmulator::Options AddonTest::EmulatorOptions() const {
  emulator::ServiceEmulator::Options options;
  options.now = kToday;
  return options;
}

void AddonTest::SetUp() {
  service = std::make_unique<emulator::ServiceEmulator>(EmulatorOptions());
  service->Start();
  // libcurl honours the standard proxy variable: every request of the add-on lands here.
  setenv("http_proxy", service->ProxyUrl().c_str(), 1);
  unsetenv("no_proxy");
  unsetenv("NO_PROXY");
  host = std::make_unique<hostkit::RecordingHost>();
  host->SetSetting("login", "demo");
  host->SetSetting("password", "demo");
}

void AddonTest::TearDown() {
  Stop();
  service->Stop();
}

ADDON_STATUS AddonTest::Start() {
  const ADDON_STATUS status = Addon().Create(host->Callbacks(), host->Properties());
  started = status == ADDON_STATUS_OK;
  return status;
}

void AddonTest::StartAndForgetLogin() {
  ASSERT_EQ(ADDON_STATUS_OK, Start());
  service->ClearRequests();
}

void AddonTest::Stop() {
  if (started) Addon().Destroy();
  started = false;
}

hostkit::Collector AddonTest::Channels(bool radio, PVR_ERROR expected) {
  hostkit::Collector collector;
  EXPECT_EQ(expected, Table().GetChannels(collector.Handle(), radio));
  return collector;
}

hostkit::Collector AddonTest::Groups(bool radio, PVR_ERROR expected) {
  hostkit::Collector collector;
  EXPECT_EQ(expected, Table().GetChannelGroups(collector.Handle(), radio));
  return collector;
}

hostkit::Collector AddonTest::Members(const std::string& group, PVR_ERROR expected) {
  hostkit::Collector collector;
  const PVR_CHANNEL_GROUP record = GroupRecord(group);
  EXPECT_EQ(expected, Table().GetChannelGroupMembers(collector.Handle(), record));
  return collector;
}

hostkit::Collector AddonTest::Guide(unsigned int channelId, time_t start, time_t end,
                                    PVR_ERROR expected) {
  hostkit::Collector collector;
  const PVR_CHANNEL channel = ChannelRecord(channelId);
  EXPECT_EQ(expected, Table().GetEPGForChannel(collector.Handle(), channel, start, end));
  return collector;
}

std::string AddonTest::StreamUrl(unsigned int channelId) {
  const PVR_CHANNEL channel = ChannelRecord(channelId);
  const char* url = Table().GetLiveStreamURL(channel);
  return url ? url : "(null)";
}

namespace {
constexpr int kAnyLevel = -1;
}  // namespace

std::vector<std::string> AddonTest::LogLines(const std::string& words) const {
  return LogLines(kAnyLevel, words);
}

std::vector<std::string> AddonTest::LogLines(int level, const std::string& words) const {
  std::vector<std::string> lines;
  for (const hostkit::Event& event : host->Events())
    if (event.kind == hostkit::Event::Kind::Log && (level == kAnyLevel || event.level == level) &&
        event.text.find(words) != std::string::npos)
      lines.push_back(event.text);
  return lines;
}

void AddonTest::ServeGuideDays(std::map<std::string, std::string> days) {
  service->SetHandler("epg", [days = std::move(days)](const emulator::RecordedRequest& r) {
    const auto day = days.find(r.params.find("day")->second);
    return JsonAnswer(day == days.end() ? R"({"epg":[]})" : R"({"epg":[)" + day->second + "]}");
  });
}

PVR_CHANNEL ChannelRecord(unsigned int id) {
  PVR_CHANNEL channel;
  std::memset(&channel, 0, sizeof channel);
  channel.iUniqueId = id;
  return channel;
}

PVR_CHANNEL_GROUP GroupRecord(const std::string& name) {
  PVR_CHANNEL_GROUP group;
  std::memset(&group, 0, sizeof group);
  std::strncpy(group.strGroupName, name.c_str(), sizeof group.strGroupName - 1);
  return group;
}

emulator::Answer JsonAnswer(std::string body) {
  emulator::Answer answer;
  answer.body = std::move(body);
  return answer;
}

std::string GuideEntry(const std::string& title, int64_t start, int64_t end) {
  return R"({"progname":")" + title + R"(","ut_start":)" + std::to_string(start) + R"(,"ut_end":)" +
         std::to_string(end) + "}";
}

}  // namespace testsupport
