// SPDX-License-Identifier: GPL-2.0-or-later
#include "hostile_answers.h"

namespace bench {
namespace {

const char kOneGroup[] = R"({"groups":[{"name":"G","channels":[)";
const char kEnd[] = "]}]}";

// `head`, then channel(0), channel(1)... joined by commas while they fit, then the end.
template <typename Channel>
std::string Filled(const std::string& head, std::size_t bytes, Channel channel) {
  const std::string end = kEnd;
  std::string text = head;
  text.reserve(bytes);
  for (std::size_t i = 0;; ++i) {
    const std::string next = channel(i);
    if (text.size() + 1 + next.size() + end.size() > bytes) {
      break;
    }
    if (i > 0) {
      text += ',';
    }
    text += next;
  }
  return text + end;
}

// Read a group at a time: millions of values, not one of them a channel.
std::string EmptyChannels(std::size_t bytes) {
  return Filled(kOneGroup, bytes, [](std::size_t) { return std::string("{}"); });
}

// A comment before the document keeps it from being read in pieces: it is judged whole.
std::string EmptyChannelsParsedWhole(std::size_t bytes) {
  return Filled(std::string("/**/") + kOneGroup, bytes,
                [](std::size_t) { return std::string("{}"); });
}

// Every one a channel the add-on takes, more of them than it keeps.
std::string SmallestChannels(std::size_t bytes) {
  return Filled(kOneGroup, bytes, [](std::size_t i) {
    return R"({"id":)" + std::to_string(i + 1) + R"(,"name":"","icon":"","is_video":1})";
  });
}

}  // namespace

const std::vector<HostileAnswer>& HostileChannelLists() {
  static const std::vector<HostileAnswer> answers = {
      {"empty channels {}, one group", EmptyChannels},
      {"the same behind a comment, parsed whole", EmptyChannelsParsedWhole},
      {"smallest valid channels, one group", SmallestChannels},
  };
  return answers;
}

}  // namespace bench
