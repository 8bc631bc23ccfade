// Reading the largest answer, "channel_list", a group at a time, and a large group a channel
// at a time: parsed whole, its document takes about ten times the answer's own size, and the
// channels are all the add-on keeps of it. Every answer reads exactly as if parsed whole.
#pragma once

#include <json/value.h>

#include <cstddef>
#include <string_view>
#include <vector>

#include "dunelo_records.h"
#include "json_array_split.h"

namespace answers {

// Parses the answer without its groups, whose texts are set apart in `groups`, into `root`
// (its "groups" left empty). False when the answer is to be parsed whole: an unusual layout,
// a text that is not JSON around the groups, or an "error" member, which could make it the
// envelope of a lost session.
bool ParseChannelListOutline(std::string_view text, Json::Value& root,
                             std::vector<TextSpan>& groups);

// A group this small is parsed in one go, which is quicker; a larger one a channel at a time,
// so that no parsed piece takes much more than ten times this.
constexpr std::size_t kWholeGroupBytes = 16 * 1024;

// The channels of those groups, as ReadChannelList gives them for the whole answer; empty
// when any group's text is not JSON, since the whole answer then is not either.
ChannelList ReadChannelGroups(std::string_view text, const std::vector<TextSpan>& groups,
                              std::size_t wholeGroupBytes = kWholeGroupBytes);

}  // namespace answers
