// Times as the user writes them and as the host shows them, in local time.
#pragma once

#include <ctime>
#include <optional>
#include <string>

namespace pvrhost {

// "now", "today" (local midnight), epoch seconds, "YYYY-MM-DD", "YYYY-MM-DD HH:MM"
// or "HH:MM" (today), all local; nothing when the text is none of these.
std::optional<time_t> ParseTime(const std::string& text, time_t now);

std::string FormatLocal(time_t t, const char* format);
time_t StartOfLocalDay(time_t t);
// Local midnight plus whole `step` seconds: the first such time at or after t.
time_t NextLocalTick(time_t t, time_t step);

}  // namespace pvrhost
