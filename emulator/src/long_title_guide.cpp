// SPDX-License-Identifier: GPL-2.0-or-later
#include "emulator/long_title_guide.h"

#include <algorithm>
#include <string>

namespace emulator {
namespace {

// Plain ASCII, so that the answer needs no escapes and every title has exactly its bytes;
// distinct for each programme, so that nothing can be shared between them.
std::string LongTitle(int64_t day, int index, std::size_t bytes) {
  const std::string piece =
      "Programme " + std::to_string(index + 1) + " of day " + std::to_string(day) + ". ";
  std::string title;
  title.reserve(bytes);
  while (title.size() < bytes) title.append(piece, 0, std::min(piece.size(), bytes - title.size()));
  return title;
}

// Titles and times only: the service's own answer (EpgBody) describes each long programme with
// its title again, which would double the answer past a day's 4 MiB.
std::string Body(const std::vector<Programme>& programmes) {
  std::size_t bytes = 16;
  for (const Programme& p : programmes) bytes += p.title.size() + 64;
  std::string body;
  body.reserve(bytes);
  body += R"({"epg":[)";
  for (const Programme& p : programmes) {
    if (&p != &programmes.front()) body += ',';
    body += R"({"progname":")" + p.title + R"(","ut_start":)" + std::to_string(p.start) +
            R"(,"ut_end":)" + std::to_string(p.end) + "}";
  }
  return body += "]}";
}

}  // namespace

std::vector<Programme> LongTitleGuide(const LongTitleDays& days, int64_t anyTimeInDate) {
  const int64_t day = DayNumber(anyTimeInDate);
  const int64_t length = kSecondsPerDay / std::max(days.programmes, 1);
  std::vector<Programme> programmes;
  for (int i = 0; i < days.programmes; ++i) {
    const int64_t start = day * kSecondsPerDay + i * length;
    programmes.push_back({LongTitle(day, i, days.titleBytes), start, start + length});
  }
  return programmes;
}

std::function<Answer(const RecordedRequest&)> LongTitleEpg(LongTitleDays days) {
  return [days](const RecordedRequest& request) {
    Answer answer;
    const auto code = request.params.find("day");
    const std::optional<int64_t> day =
        code != request.params.end() ? ParseDayCode(code->second) : std::nullopt;
    answer.body =
        Body(day ? LongTitleGuide(days, *day * kSecondsPerDay) : std::vector<Programme>());
    return answer;
  };
}

}  // namespace emulator
