// SPDX-License-Identifier: GPL-2.0-or-later
// Reading the service's parsed answers into the add-on's records. Pure functions: no
// transport, no state, never throwing, so each can be exercised on any input.
#pragma once

#include <json/value.h>

#include <optional>
#include <string>
#include <utility>

#include "dunelo_records.h"

namespace answers {

// The session cookie (name, value) of a login answer, or nothing when the answer holds no
// usable one: an empty, missing or wrongly typed "sid" or "sid_name", or one that would
// change the Cookie header it goes into.
std::optional<std::pair<std::string, std::string>> ReadSessionCookie(const Json::Value& root);

// Whether an answer is the error envelope of a lost session (code 11).
bool IsSessionLost(const Json::Value& root);

// The service's refusal in an error envelope: its code (0 when missing or unreadable) and
// message (empty likewise); nothing for an answer without "error".
struct Refusal {
  std::int32_t code = 0;
  std::string message;
};
std::optional<Refusal> ReadRefusal(const Json::Value& root);

// Bounds on what one answer can make the add-on keep. The readers keep one record more than
// these, so that the caller can tell that a list was cut. The answer's byte bound
// (kMaxAnswerBytes, 16 MiB) bounds what is read; these bound the records it may make. 16 MiB
// holds about 140,000 channels of the service's usual size, so a list of up to 100,000 such
// channels always arrives whole, and one of smaller records is cut here, said in the log.
constexpr std::size_t kMaxChannels = 100000;
constexpr std::size_t kMaxDayEntries = 20000;

// The channels of a "channel_list" answer in service order; records with a value of the
// wrong type, or an id outside the signed 32-bit range, are left out.
ChannelList ReadChannelList(const Json::Value& root);
// The same for one element of "groups": its channels are appended to `channels`.
void ReadGroup(const Json::Value& group, ChannelList& channels);
// The same for one element of a group's "channels", read as a channel of `groupName`.
void AddChannel(const Json::Value& element, const SharedText& groupName, ChannelList& channels);
// The name of a group, cut at its first zero byte; nothing when it is refused (the group is
// then left out).
std::optional<SharedText> GroupName(const Json::Value& group);

// The playable stream URL of a "get_url" answer, or nothing for an answer of the wrong shape
// or one that gives nothing after the "http" the rewrite puts first.
std::optional<std::string> ReadStreamUrl(const Json::Value& root);

// Whether an "epg" answer is a guide at all: an object without "error" whose "epg" is a list,
// an object or null (a guide the service says is empty).
bool HoldsGuide(const Json::Value& root);

// The entries of an "epg" answer in service order; entries of the wrong type are left out.
std::vector<DuneloEpgEntry> ReadDayList(const Json::Value& root);
// The same for one element of "epg": appended to `day` unless it is left out.
void AddEpgEntry(const Json::Value& element, std::vector<DuneloEpgEntry>& day);

}  // namespace answers
