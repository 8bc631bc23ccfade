// The channel catalogue: one "channel_list" request, flattened into channel records and
// kept for the rest of the session.
#include <cctype>
#include <climits>

#include "DuneloTV.h"
#include "json_reader.h"

namespace {
// atoi's reading of a text (blanks, a sign, digits up to the first other character), except
// that a number outside the signed 32-bit range gives no id at all instead of undefined behaviour.
std::optional<std::int32_t> ChannelIdFromText(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > static_cast<long long>(INT_MAX) + 1) return std::nullopt;
  }
  const long long id = negative ? -magnitude : magnitude;
  if (id > INT_MAX) return std::nullopt;
  return static_cast<std::int32_t>(id);
}

// One channel element, or nothing when a member has a type the conversions refuse.
std::optional<DuneloChannel> ReadChannel(const Json::Value& element, const std::string& groupName) {
  const auto idText = json::MemberText(element, "id");
  if (!idText) return std::nullopt;
  const auto id = ChannelIdFromText(*idText);
  auto name = json::MemberText(element, "name");
  auto icon = json::MemberText(element, "icon");
  const auto isVideo = json::MemberBool(element, "is_video");
  if (!id || !name || !icon || !isVideo) return std::nullopt;

  DuneloChannel channel;
  channel.id = *id;
  channel.name = std::move(*name);
  channel.iconPath = std::move(*icon);
  channel.isRadio = !*isVideo;
  channel.groupName = groupName;
  return channel;
}
}  // namespace

ChannelList DuneloTV::FetchChannelList() {
  ChannelList channels;
  const ApiAnswer answer = CallApi("channel_list", {});
  if (!answer.parsed) return channels;
  for (const Json::Value* group : json::MemberElements(answer.root, "groups")) {
    const auto groupName = json::MemberText(*group, "name");
    if (!groupName) continue;
    for (const Json::Value* element : json::MemberElements(*group, "channels")) {
      if (auto channel = ReadChannel(*element, *groupName)) channels.push_back(std::move(*channel));
    }
  }
  return channels;
}

std::shared_ptr<const ChannelList> DuneloTV::GetChannelList() {
  std::uint64_t fetchesSeen = 0;
  {
    std::lock_guard<std::mutex> lock(m_channelsMutex);
    if (!m_channels->empty()) return m_channels;
    fetchesSeen = m_channelFetches;
  }
  // Threads that ask at the same moment share one request: whoever waited here while
  // another fetched takes that fetch's outcome, even an empty one.
  std::lock_guard<std::mutex> fetchLock(m_channelFetchMutex);
  {
    std::lock_guard<std::mutex> lock(m_channelsMutex);
    if (m_channelFetches != fetchesSeen) return m_channels;
  }
  auto fetched = std::make_shared<const ChannelList>(FetchChannelList());
  std::lock_guard<std::mutex> lock(m_channelsMutex);
  ++m_channelFetches;
  if (!fetched->empty()) m_channels = fetched;
  return fetched;
}

std::set<std::string> DuneloTV::GetGroupList() {
  std::set<std::string> groups;
  for (const DuneloChannel& channel : *GetChannelList()) groups.insert(channel.groupName);
  return groups;
}
