// SPDX-License-Identifier: GPL-2.0-or-later
// The programme guide: one "epg" request per UTC calendar date, and windows joined from them.
#include <ctime>

#include "DuneloTV.h"
#include "answer_pieces.h"
#include "answer_readers.h"
#include "api_answer.h"
#include "call_outcome.h"
#include "dunelo_parts.h"
#include "guide_window.h"
#include "memory_return.h"
#include "service_messages.h"

namespace {
// The service counts seconds in 32 bits; a host's time beyond that range is its nearest end.
std::int32_t ToServiceTime(std::time_t t) {
  if (t < INT32_MIN) return INT32_MIN;
  if (t > INT32_MAX) return INT32_MAX;
  return static_cast<std::int32_t>(t);
}
// "DDMMYY" of the UTC date of `time`; nothing for a time without a calendar date.
std::optional<std::string> DayCode(std::int32_t time) {
  const std::time_t t = time;
  std::tm date{};
  if (!gmtime_r(&t, &date)) return std::nullopt;
  char code[10];
  if (std::strftime(code, sizeof code, "%d%m%y", &date) == 0) return std::nullopt;
  return std::string(code);
}

}  // namespace

std::optional<std::vector<DuneloEpgEntry>> DuneloTV::Parts::Day(std::int32_t channelId,
                                                                std::int32_t dayTime,
                                                                Deadline deadline,
                                                                CallFailure* failure) {
  const auto code = DayCode(dayTime);
  if (!code) {
    if (failure) *failure = CallFailure::NoUsableAnswer;
    return std::nullopt;
  }
  std::optional<std::vector<DuneloEpgEntry>> day;
  bool reported = false;
  bool inPieces = false;
  AnswerReach reach = AnswerReach::Readable;
  std::size_t answerBytes = 0;
  {
    // The entries are parsed one at a time, as the channel list's groups are.
    const ApiAnswer answer = calls.CallApiFunction(
        api::kEpg, {{"cid", std::to_string(channelId)}, {"day", *code}}, deadline, "epg");
    if (answer.inPieces) {
      day = answers::ReadDayEntries(answer.text, answer.pieces);
    } else if (answer.parsed && answers::HoldsGuide(answer.root)) {
      day = answers::ReadDayList(answer.root);
    }
    reported = answer.reported;
    inPieces = answer.inPieces;
    reach = ReachOf(answer);
    answerBytes = answer.transfer.bytes;
  }
  ReturnFreedMemory(answerBytes);
  if (failure) *failure = day ? CallFailure::None : CallFailureOf(reach);
  if (day) {
    if (day->size() > answers::kMaxDayEntries) {
      day->resize(answers::kMaxDayEntries);
      calls.Report(LogLevel::Error,
                   messages::ListCut(api::kEpg.name, "guide of one day", answers::kMaxDayEntries));
    }
    return day;
  }
  // An entry read in pieces that is not JSON makes the whole answer not JSON.
  if (!reported)
    calls.Report(LogLevel::Error,
                 inPieces ? messages::NotJson(api::kEpg.name) : messages::NoGuide());
  return std::nullopt;
}

std::vector<DuneloEpgEntry> DuneloTV::GetEpg(std::int32_t channelId, std::int32_t dayTime,
                                             CallFailure* failure) {
  return m->Day(channelId, dayTime, m->calls.CallDeadline(), failure)
      .value_or(std::vector<DuneloEpgEntry>());
}

EpgWindow DuneloTV::GetEpg(std::int32_t channelId, std::time_t hostStart, std::time_t hostEnd) {
  // One deadline for the whole window: each date is the day operation's, under it.
  struct Asked {
    Parts& parts;
    std::int32_t channelId;
    Deadline deadline;
  } const asked{*m, channelId, m->calls.CallDeadline()};
  // Held by reference, so that the day source needs no allocation of its own.
  return JoinGuideWindow(
      ToServiceTime(hostStart), ToServiceTime(hostEnd), asked.deadline,
      [&asked](std::int32_t dayTime) {
        return asked.parts.Day(asked.channelId, dayTime, asked.deadline, nullptr);
      },
      m->calls);
}
