// SPDX-License-Identifier: GPL-2.0-or-later
// ReadChannelList on any input: every record it keeps is made of the answer's own values.
#include <string>

#include "answer_readers.h"
#include "fuzz_support.h"
#include "service_endpoints.h"

namespace {
// Every maximal run of digits in the id texts, leading zeros dropped: an id read the way
// atoi reads it has its decimal digits among these.
std::set<std::string> DigitRuns(const std::set<std::string>& texts) {
  std::set<std::string> runs;
  for (const std::string& text : texts) {
    std::size_t i = 0;
    while ((i = text.find_first_of("0123456789", i)) != std::string::npos) {
      std::size_t end = text.find_first_not_of("0123456789", i);
      if (end == std::string::npos) end = text.size();
      const std::size_t first = text.find_first_not_of('0', i);
      runs.insert(first < end ? text.substr(first, end - first) : "0");
      i = end;
    }
  }
  return runs;
}

bool EmptyOrIn(const std::string& text, const std::set<std::string>& texts) {
  return text.empty() || texts.count(text) > 0;
}

// A group's name is kept cut at its first zero byte: the start of one of the answer's names,
// without a zero byte.
bool EmptyOrStartOf(const std::string& text, const std::set<std::string>& texts) {
  if (text.empty()) return true;
  if (text.find('\0') != std::string::npos) return false;
  for (const std::string& candidate : texts)
    if (candidate.compare(0, text.size(), text) == 0) return true;
  return false;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Json::Value root = fuzz::ParseInput(data, size);
  const ChannelList channels = answers::ReadChannelList(root);
  if (channels.empty()) return 0;

  FUZZ_CHECK(channels.size() <= fuzz::CountElements(root, "channels"));
  const std::set<std::string> idDigits = DigitRuns(fuzz::TextsOf(root, "id"));
  const std::set<std::string> names = fuzz::TextsOf(root, "name");
  const std::set<std::string> icons = fuzz::TextsOf(root, "icon");
  for (const DuneloChannel& channel : channels) {
    std::string digits = std::to_string(channel.id);
    if (digits[0] == '-') digits.erase(0, 1);
    // An id text without digits (or no id at all) reads as 0, as atoi gives it.
    FUZZ_CHECK(channel.id == 0 || idDigits.count(digits) > 0);
    // Absent and null members read as empty texts.
    FUZZ_CHECK(EmptyOrIn(channel.name, names));
    FUZZ_CHECK(EmptyOrStartOf(channel.groupName, names));
    // The site's root, then one of the answer's icon paths.
    const std::string root = kSiteRootUrl;
    FUZZ_CHECK(channel.iconUrl.compare(0, root.size(), root) == 0);
    FUZZ_CHECK(EmptyOrIn(channel.iconUrl.substr(root.size()), icons));
  }
  return 0;
}
