// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace emulator {

struct Programme {
  std::string title;
  int64_t start = 0;  // seconds since the epoch, UTC
  int64_t end = 0;
};

inline constexpr int64_t kSecondsPerDay = 86400;
// The service answers guide requests up to this many days either side of today.
inline constexpr int kGuideHorizonDays = 7;

// Whole days since 1970-01-01 of the UTC date holding `t` (floors for negative times).
int64_t DayNumber(int64_t t);

// "DDMMYY" of the UTC date holding `t`, as the service's epg call takes it.
std::string DayCode(int64_t t);

// The day number a "DDMMYY" code names (years 2000-2099); nullopt if malformed.
std::optional<int64_t> ParseDayCode(const std::string& code);

// The programmes of one channel that overlap the UTC calendar date holding
// `anyTimeInDate`, in time order. The same for every call: it depends only on
// the channel id and the date. The programme running at midnight appears, unchanged,
// in the lists of both dates.
std::vector<Programme> GuideForDate(int channelId, int64_t anyTimeInDate);

// An optional longer text the service sends along with some programmes.
std::string ProgrammeDescription(const Programme& programme);

}  // namespace emulator
