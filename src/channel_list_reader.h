// Reading the largest answer, "channel_list", a group or channel at a time: parsed whole, its
// document takes about ten times the answer's own size, and the channels are all the add-on
// keeps of it. Every answer reads exactly as if parsed whole.
#pragma once

#include <json/value.h>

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

// The channels of those groups, as ReadChannelList gives them for the whole answer; empty
// when any group's text is not JSON, since the whole answer then is not either.
ChannelList ReadChannelGroups(std::string_view text, const std::vector<TextSpan>& groups);

}  // namespace answers
