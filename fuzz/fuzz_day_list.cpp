// SPDX-License-Identifier: GPL-2.0-or-later
// ReadDayList on any input: every entry it keeps is made of the answer's own values, and the
// same answer read an entry at a time gives the same entries.
#include <tuple>

#include "answer_pieces.h"
#include "answer_readers.h"
#include "fuzz_support.h"

namespace {
std::set<std::int32_t> TimesOf(const Json::Value& root, const std::string& key) {
  std::set<std::int32_t> times;
  for (const Json::Value* member : fuzz::MembersNamed(root, key))
    if (const auto time = json::AsInt(*member)) times.insert(*time);
  return times;
}

bool Same(const std::vector<DuneloEpgEntry>& a, const std::vector<DuneloEpgEntry>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tie(a[i].title, a[i].startTime, a[i].endTime) !=
        std::tie(b[i].title, b[i].startTime, b[i].endTime))
      return false;
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Json::Value root;
  const bool parsed = json::Parse(text, root);
  const std::vector<DuneloEpgEntry> day = answers::ReadDayList(root);

  Json::Value outline;
  std::vector<TextSpan> entries;
  if (answers::ParseAnswerOutline(text, "epg", outline, entries)) {
    FUZZ_CHECK(!(parsed && answers::IsSessionLost(root)));
    const auto pieces = answers::ReadDayEntries(text, entries);
    FUZZ_CHECK(pieces.has_value() == parsed);
    FUZZ_CHECK(Same(pieces.value_or(std::vector<DuneloEpgEntry>()),
                    parsed ? day : std::vector<DuneloEpgEntry>()));
  }
  if (day.empty()) return 0;

  FUZZ_CHECK(day.size() <= fuzz::CountElements(root, "epg"));
  const std::set<std::string> titles = fuzz::TextsOf(root, "progname");
  const std::set<std::int32_t> starts = TimesOf(root, "ut_start");
  const std::set<std::int32_t> ends = TimesOf(root, "ut_end");
  // Absent and null members read as an empty title and time 0.
  for (const DuneloEpgEntry& entry : day) {
    FUZZ_CHECK(entry.title.empty() || titles.count(entry.title) > 0);
    FUZZ_CHECK(entry.startTime == 0 || starts.count(entry.startTime) > 0);
    FUZZ_CHECK(entry.endTime == 0 || ends.count(entry.endTime) > 0);
  }
  return 0;
}
