// SPDX-License-Identifier: GPL-2.0-or-later
// The programme guide: one "epg" request per UTC calendar date, joined into a window.
#include <algorithm>
#include <climits>
#include <ctime>
#include <iterator>

#include "DuneloTV.h"
#include "answer_pieces.h"
#include "answer_readers.h"
#include "api_answer.h"
#include "service_messages.h"

namespace {
constexpr std::int32_t kDaySeconds = 86400;
// A window of two weeks holds a few thousand programmes; this bounds what a hostile guide keeps.
constexpr std::size_t kMaxWindowEntries = 100000;

// "DDMMYY" of the UTC date of `time`; nothing for a time without a calendar date.
std::optional<std::string> DayCode(std::int32_t time) {
  const std::time_t t = time;
  std::tm date{};
  if (!gmtime_r(&t, &date)) return std::nullopt;
  char code[10];
  if (std::strftime(code, sizeof code, "%d%m%y", &date) == 0) return std::nullopt;
  return std::string(code);
}

// The first position whose time, as picked by `timeOf`, is greater than `bound`; else the end.
template <typename TimeOf>
std::size_t FirstAfter(const std::vector<DuneloEpgEntry>& day, std::int32_t bound, TimeOf timeOf) {
  std::size_t i = 0;
  while (i < day.size() && !(timeOf(day[i]) > bound)) ++i;
  return i;
}
}  // namespace

std::optional<std::vector<DuneloEpgEntry>> DuneloTV::FetchDay(std::int32_t channelId,
                                                              std::int32_t dayTime,
                                                              Deadline deadline) {
  const auto code = DayCode(dayTime);
  if (!code) return std::nullopt;
  std::optional<std::vector<DuneloEpgEntry>> day;
  bool reported = false;
  bool inPieces = false;
  std::size_t answerBytes = 0;
  {
    // The entries are parsed one at a time, as the channel list's groups are.
    const ApiAnswer answer = CallApiFunction(
        api::kEpg, {{"cid", std::to_string(channelId)}, {"day", *code}}, deadline, "epg");
    if (answer.inPieces) {
      day = answers::ReadDayEntries(answer.text, answer.pieces);
    } else if (answer.parsed && answers::HoldsGuide(answer.root)) {
      day = answers::ReadDayList(answer.root);
    }
    reported = answer.reported;
    inPieces = answer.inPieces;
    answerBytes = answer.transfer.bytes;
  }
  ReturnFreedMemory(answerBytes);
  if (day) {
    if (day->size() > answers::kMaxDayEntries) {
      day->resize(answers::kMaxDayEntries);
      Report(LogLevel::Error,
             messages::ListCut("epg", "guide of one day", answers::kMaxDayEntries));
    }
    return day;
  }
  // An entry read in pieces that is not JSON makes the whole answer not JSON.
  if (!reported) Report(LogLevel::Error, inPieces ? messages::NotJson("epg") : messages::NoGuide());
  return std::nullopt;
}

std::vector<DuneloEpgEntry> DuneloTV::GetEpg(std::int32_t channelId, std::int32_t dayTime) {
  return FetchDay(channelId, dayTime, CallDeadline()).value_or(std::vector<DuneloEpgEntry>());
}

EpgWindow DuneloTV::GetEpg(std::int32_t channelId, std::int32_t start, std::int32_t end) {
  EpgWindow result;
  std::vector<DuneloEpgEntry>& window = result.entries;
  // One deadline for the whole window: once it is spent the window keeps what it has.
  const Deadline deadline = CallDeadline();
  for (std::int32_t dayTime = start; dayTime < end;) {
    // Nothing also for a time without a calendar date, which so ends the window too.
    std::optional<std::vector<DuneloEpgEntry>> fetched = FetchDay(channelId, dayTime, deadline);
    if (!fetched) {
      result.failed = dayTime == start;
      break;
    }
    std::vector<DuneloEpgEntry>& day = *fetched;
    if (day.empty()) break;
    const std::size_t runStart =
        FirstAfter(day, start, [](const DuneloEpgEntry& e) { return e.startTime; });
    const std::size_t runEnd =
        FirstAfter(day, end, [](const DuneloEpgEntry& e) { return e.endTime; });
    // A run that ends before it starts (a window inside one programme, an unsorted day)
    // contributes nothing.
    if (runStart < runEnd) {
      const std::size_t room = kMaxWindowEntries - window.size();
      const std::size_t run = std::min(runEnd - runStart, room);
      window.insert(window.end(), std::make_move_iterator(day.begin() + runStart),
                    std::make_move_iterator(day.begin() + runStart + run));
      if (run < runEnd - runStart) {
        Report(LogLevel::Error, messages::ListCut("epg", "guide window", kMaxWindowEntries));
        break;
      }
    }
    // The last day of the 32-bit time range: one more step would wrap around.
    if (dayTime > INT_MAX - kDaySeconds) break;
    dayTime += kDaySeconds;
  }
  return result;
}
