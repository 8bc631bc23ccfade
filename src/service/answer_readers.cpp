// SPDX-License-Identifier: GPL-2.0-or-later
#include "answer_readers.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <string_view>

#include "json_reader.h"
#include "request_text.h"
#include "service_endpoints.h"

namespace answers {
namespace {
constexpr std::int32_t kSessionLostCode = 11;
// The service writes its stream URLs with a scheme of its own, "http/ts://...", which players
// take as plain "http".
constexpr std::string_view kServiceScheme = "http/ts";
constexpr std::string_view kPlayerScheme = "http";
constexpr std::size_t kMaxStreamUrlBytes = 8192;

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

std::optional<DuneloChannel> ReadChannel(const Json::Value& element, const SharedText& groupName) {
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
  channel.iconUrl = kSiteRootUrl + std::move(*icon);
  channel.isRadio = !*isVideo;
  channel.groupName = groupName;
  return channel;
}

std::optional<DuneloEpgEntry> ReadEntry(const Json::Value& element) {
  auto title = json::MemberText(element, "progname");
  const auto start = json::MemberInt(element, "ut_start");
  const auto end = json::MemberInt(element, "ut_end");
  if (!title || !start || !end) return std::nullopt;
  return DuneloEpgEntry{std::move(*title), *start, *end};
}
}  // namespace

std::optional<std::pair<std::string, std::string>> ReadSessionCookie(const Json::Value& root) {
  auto sid = json::MemberText(root, "sid");
  auto sidName = json::MemberText(root, "sid_name");
  if (!sid || !sidName || sid->empty() || sidName->empty()) return std::nullopt;
  if (!IsUsableCookieName(*sidName) || !IsUsableCookieValue(*sid)) return std::nullopt;
  return std::make_pair(std::move(*sidName), std::move(*sid));
}

bool IsSessionLost(const Json::Value& root) {
  if (!root.isObject() || !root.isMember("error")) return false;
  // A null "error" or one without "code" reads as code 0.
  const auto error = json::Member(root, "error");
  if (!error) return false;
  const auto code = json::MemberInt(**error, "code");
  return code && *code == kSessionLostCode;
}

std::optional<Refusal> ReadRefusal(const Json::Value& root) {
  if (!root.isObject() || !root.isMember("error")) return std::nullopt;
  Refusal refusal;
  const auto error = json::Member(root, "error");
  if (!error) return refusal;
  refusal.code = json::MemberInt(**error, "code").value_or(0);
  refusal.message = json::MemberText(**error, "message").value_or(std::string());
  return refusal;
}

std::optional<SharedText> GroupName(const Json::Value& group) {
  auto name = json::MemberText(group, "name");
  if (!name) return std::nullopt;
  name->resize(std::string_view(name->c_str()).size());
  return SharedText(std::move(*name));
}

void AddChannel(const Json::Value& element, const SharedText& groupName, ChannelList& channels) {
  if (channels.size() > kMaxChannels) return;
  if (auto channel = ReadChannel(element, groupName)) channels.push_back(std::move(*channel));
}

void ReadGroup(const Json::Value& group, ChannelList& channels) {
  const auto groupName = GroupName(group);
  if (!groupName) return;
  for (const Json::Value* element : json::MemberElements(group, "channels"))
    AddChannel(*element, *groupName, channels);
}

ChannelList ReadChannelList(const Json::Value& root) {
  ChannelList channels;
  for (const Json::Value* group : json::MemberElements(root, "groups")) ReadGroup(*group, channels);
  return channels;
}

std::optional<std::string> ReadStreamUrl(const Json::Value& root) {
  auto url = json::MemberText(root, "url");
  if (!url) return std::nullopt;
  // The service's own scheme prefix becomes "http"; words after a blank are player options,
  // and no control byte may reach the player, which would take it as part of its request.
  // Its first bytes are replaced whatever they hold, as the service always leads with it.
  url->replace(0, kServiceScheme.size(), kPlayerScheme);
  const auto end = std::find_if(url->begin(), url->end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x21 || byte == 0x7F;
  });
  url->erase(end, url->end());
  // "http" alone is what an answer without a URL of its own comes to: no URL to play; nor is
  // a text longer than any player takes.
  if (url->size() <= kPlayerScheme.size() || url->size() > kMaxStreamUrlBytes) return std::nullopt;
  return url;
}

bool HoldsGuide(const Json::Value& root) {
  if (!root.isObject() || root.isMember("error")) return false;
  // find() looks the member up without making a null one, as operator[] would.
  constexpr std::string_view kEpg = "epg";
  const Json::Value* epg = root.find(kEpg.data(), kEpg.data() + kEpg.size());
  return epg && (epg->isArray() || epg->isObject() || epg->isNull());
}

void AddEpgEntry(const Json::Value& element, std::vector<DuneloEpgEntry>& day) {
  if (day.size() > kMaxDayEntries) return;
  if (auto entry = ReadEntry(element)) day.push_back(std::move(*entry));
}

std::vector<DuneloEpgEntry> ReadDayList(const Json::Value& root) {
  std::vector<DuneloEpgEntry> day;
  for (const Json::Value* element : json::MemberElements(root, "epg")) AddEpgEntry(*element, day);
  return day;
}

}  // namespace answers
