// SPDX-License-Identifier: GPL-2.0-or-later
// The channel list read in pieces against the same input read whole: the records must be the
// same, and an answer read in pieces is never one that should have started a re-login.
#include <string>
#include <tuple>
#include <vector>

#include "answer_pieces.h"
#include "answer_readers.h"
#include "fuzz_support.h"

namespace {
bool Same(const ChannelList& a, const ChannelList& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tie(a[i].id, a[i].name, a[i].iconUrl, a[i].isRadio, a[i].groupName) !=
        std::tie(b[i].id, b[i].name, b[i].iconUrl, b[i].isRadio, b[i].groupName))
      return false;
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Json::Value whole;
  const bool parsed = json::Parse(text, whole);

  Json::Value outline;
  std::vector<TextSpan> groups;
  if (!answers::ParseAnswerOutline(text, "groups", outline, groups)) return 0;
  FUZZ_CHECK(!(parsed && answers::IsSessionLost(whole)));
  FUZZ_CHECK(!answers::IsSessionLost(outline));
  const ChannelList expected = parsed ? answers::ReadChannelList(whole) : ChannelList();
  FUZZ_CHECK(Same(answers::ReadChannelGroups(text, groups), expected));
  // Every group read a channel at a time, as the large ones are.
  FUZZ_CHECK(Same(answers::ReadChannelGroups(text, groups, 0), expected));
  return 0;
}
