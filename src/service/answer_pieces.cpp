// SPDX-License-Identifier: GPL-2.0-or-later
#include "answer_pieces.h"

#include <optional>

#include "answer_readers.h"
#include "json_reader.h"

namespace answers {
namespace {

// How far down the answer each piece sits: the root object, then "groups" and a group, and
// "channels" and a channel; or "epg" and an entry.
constexpr unsigned kGroupDepth = 2;
constexpr unsigned kChannelDepth = 4;
constexpr unsigned kEntryDepth = 2;

// Appends to the caller's list as it goes, so after a false from Read that list may already hold
// channels of the broken group.
class GroupReader {
 public:
  GroupReader(ChannelList& channels, std::size_t wholeGroupBytes)
      : m_channels(channels), m_wholeGroupBytes(wholeGroupBytes) {}

  bool Read(std::string_view text) {
    // With the default bound, a group of 16384 bytes is parsed whole and one of 16385 is split; a
    // group that cannot be split falls through to the whole parse.
    if (text.size() > m_wholeGroupBytes) {
      if (auto split = SplitArrayMember(text, "channels")) return ReadSplit(text, *split);
    }
    Json::Value group;
    if (!m_group.Parse(text.data(), text.data() + text.size(), group)) return false;
    ReadGroup(group, m_channels);
    return true;
  }

 private:
  bool ReadSplit(std::string_view text, const ArrayMemberSplit& split) {
    Json::Value outline;
    if (!m_group.Parse(split.rest.data(), split.rest.data() + split.rest.size(), outline))
      return false;
    // The name comes from the outline, so it is known before the first channel even when "name"
    // follows "channels" in the text.
    const auto groupName = GroupName(outline);
    Json::Value element;
    // These offsets count from the start of this group's text, not of the whole answer.
    for (const TextSpan& span : split.elements) {
      // A group left out still has its channels parsed: a broken one breaks the whole answer.
      const char* begin = text.data() + span.offset;
      // The nesting allowance shrinks by the four levels around a channel, so a piece is refused
      // at the same total depth as in a whole parse.
      if (!m_channel) m_channel.emplace(json::kMaxNesting - kChannelDepth, true);
      if (!m_channel->Parse(begin, begin + span.length, element)) return false;
      if (groupName) AddChannel(element, *groupName, m_channels);
    }
    return true;
  }

  ChannelList& m_channels;
  const std::size_t m_wholeGroupBytes;
  json::DocumentParser m_group{json::kMaxNesting - kGroupDepth, true};
  // Set up only for a group read a channel at a time.
  std::optional<json::DocumentParser> m_channel;
};

}  // namespace

bool ParseAnswerOutline(std::string_view text, std::string_view key, Json::Value& root,
                        std::vector<TextSpan>& elements) {
  auto split = SplitArrayMember(text, key);
  if (!split) return false;
  json::DocumentParser parser;
  if (!parser.Parse(split->rest.data(), split->rest.data() + split->rest.size(), root) ||
      !root.isObject() || root.isMember("error"))
    return false;
  // Assigned only on success: after a false, `elements` is as the caller passed it, while `root`
  // may have changed.
  elements = std::move(split->elements);
  return true;
}

// `text` must be the one the spans were cut from, since they hold only offsets and lengths.
ChannelList ReadChannelGroups(std::string_view text, const std::vector<TextSpan>& groups,
                              std::size_t wholeGroupBytes) {
  ChannelList channels;
  GroupReader reader(channels, wholeGroupBytes);
  for (const TextSpan& span : groups) {
    // One broken group discards the channels of the groups before it too.
    if (!reader.Read(text.substr(span.offset, span.length))) return ChannelList();
  }
  return channels;
}

std::optional<std::vector<DuneloEpgEntry>> ReadDayEntries(std::string_view text,
                                                          const std::vector<TextSpan>& entries) {
  std::vector<DuneloEpgEntry> day;
  day.reserve(entries.size());
  json::DocumentParser parser(json::kMaxNesting - kEntryDepth, true);
  Json::Value element;
  for (const TextSpan& span : entries) {
    const char* begin = text.data() + span.offset;
    // Differs from an empty day, which means that every entry parsed but none gave a record.
    if (!parser.Parse(begin, begin + span.length, element)) return std::nullopt;
    AddEpgEntry(element, day);
  }
  return day;
}

}  // namespace answers
