// SPDX-License-Identifier: GPL-2.0-or-later
// A guide of the longest titles a day's answer can carry, for memory bounds: every date,
// however far from today, holds programmes back to back from its midnight, each with a title
// of many bytes. By default 24 programmes of an hour with titles of 174,000 bytes: an answer
// just under the 4 MiB a client takes for a day.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "emulator/guide.h"
#include "emulator/service_emulator.h"

namespace emulator {

struct LongTitleDays {
  int programmes = 24;
  std::size_t titleBytes = 174000;
};

// The programmes of the UTC date holding `anyTimeInDate`, in time order.
std::vector<Programme> LongTitleGuide(const LongTitleDays& days, int64_t anyTimeInDate);

// The "epg" handler that serves them: SetHandler("epg", LongTitleEpg()). A malformed day code
// gets an empty guide.
std::function<Answer(const RecordedRequest&)> LongTitleEpg(LongTitleDays days = {});

}  // namespace emulator
