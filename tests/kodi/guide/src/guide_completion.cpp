// SPDX-License-Identifier: GPL-2.0-or-later
#include "kodi_guide/guide_completion.h"

#include <map>
#include <optional>

#include "kodi_guide/guide_checks.h"

namespace kodi_test {
namespace {

// The date of the window's last second: a window that ends at midnight does not touch the
// date that begins there.
int64_t LastDay(int64_t from, int64_t span) { return emulator::DayNumber(from + span - 1); }

std::string DateText(int64_t day) {
  return kodi_harness::UtcText(day * emulator::kSecondsPerDay).substr(0, 10);
}

}  // namespace

std::vector<std::string> DaysAsked(const std::vector<emulator::RecordedRequest>& requests,
                                   int channelId) {
  const std::string cid = std::to_string(channelId);
  std::vector<std::string> days;
  for (const emulator::RecordedRequest& r : requests) {
    const auto asked = r.params.find("cid");
    if (r.function != "epg" || asked == r.params.end() || asked->second != cid) continue;
    const auto day = r.params.find("day");
    days.push_back(day == r.params.end() ? "" : day->second);
  }
  return days;
}

std::vector<std::string> AskedDateDifferences(const GuideWindowRange& range,
                                              const std::vector<std::string>& daysAsked) {
  std::vector<std::string> out;
  std::map<int64_t, int> asked;  // day number, times asked
  for (const std::string& code : daysAsked) {
    const std::optional<int64_t> day = emulator::ParseDayCode(code);
    if (day) {
      ++asked[*day];
    } else {
      out.push_back("asked for a day code that names no date: \"" + code + "\"");
    }
  }
  // Every window of the range touches the dates from the latest start's to the earliest
  // end's; some window touches those from the earliest start's to the latest end's.
  const int64_t firstRequired = emulator::DayNumber(range.latestFrom);
  const int64_t lastRequired = LastDay(range.earliestFrom, range.span);
  const int64_t firstAllowed = emulator::DayNumber(range.earliestFrom);
  const int64_t lastAllowed = LastDay(range.latestFrom, range.span);
  for (int64_t day = firstRequired; day <= lastRequired; ++day) {
    if (asked.count(day) == 0)
      out.push_back("the guide of " + DateText(day) + " was not asked for");
  }
  for (const auto& [day, times] : asked) {
    if (day < firstAllowed || day > lastAllowed) {
      out.push_back("the guide of " + DateText(day) + ", outside the window, was asked for");
    }
    if (times > 1) {
      out.push_back("the guide of " + DateText(day) + " was asked for " + std::to_string(times) +
                    " times");
    }
  }
  return out;
}

std::vector<std::string> BroadcastDifferences(
    int channelId, const GuideWindowRange& range,
    const std::vector<kodi_harness::KodiBroadcast>& shown) {
  // Every required programme missing says nothing more than this.
  if (shown.empty()) return {"no broadcasts"};
  return GuideDifferences(shown, ExpectGuide(channelId, range));
}

std::vector<std::string> GuideCompletionDifferences(
    int channelId, const GuideWindowRange& range, const std::vector<std::string>& daysAsked,
    const std::vector<kodi_harness::KodiBroadcast>& shown) {
  std::vector<std::string> out = AskedDateDifferences(range, daysAsked);
  const std::vector<std::string> broadcasts = BroadcastDifferences(channelId, range, shown);
  out.insert(out.end(), broadcasts.begin(), broadcasts.end());
  return out;
}

}  // namespace kodi_test
