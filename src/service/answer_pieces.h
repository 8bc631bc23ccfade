// SPDX-License-Identifier: GPL-2.0-or-later
// Reading the answers that hold long lists a piece at a time: the channel list a group at a
// time (a large group a channel at a time), a day of guide an entry at a time. Parsed whole,
// an answer's document takes about ten times the answer's own size, while the records are
// all the add-on keeps of it. Every answer reads exactly as if parsed whole.
#pragma once

#include <json/value.h>

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "dunelo_records.h"
#include "json_array_split.h"

namespace answers {

// Parses the answer without the elements of its array member `key`, whose texts are set
// apart in `elements`, into `root` (its `key` left empty). False when the answer is to be
// parsed whole: an unusual layout, a text that is not JSON around that member, or an "error"
// member, which could make it the envelope of a lost session.
bool ParseAnswerOutline(std::string_view text, std::string_view key, Json::Value& root,
                        std::vector<TextSpan>& elements);

// A group this small is parsed in one go, which is quicker; a larger one a channel at a time,
// so that no parsed piece takes much more than ten times this.
constexpr std::size_t kWholeGroupBytes = 16 * 1024;

// The channels of the groups of a "channel_list" answer's outline (key "groups"), as
// ReadChannelList gives them for the whole answer; empty when any group's text is not JSON,
// since the whole answer then is not either.
ChannelList ReadChannelGroups(std::string_view text, const std::vector<TextSpan>& groups,
                              std::size_t wholeGroupBytes = kWholeGroupBytes);

// The same for the entries of an "epg" answer's outline (key "epg"), as ReadDayList gives them;
// nothing when an entry's text is not JSON, since the whole answer then is not either.
std::optional<std::vector<DuneloEpgEntry>> ReadDayEntries(std::string_view text,
                                                          const std::vector<TextSpan>& entries);

}  // namespace answers
