// SPDX-License-Identifier: GPL-2.0-or-later
// Times as the user writes them and as the host shows them, in local time.
#pragma once

#include <ctime>
#include <optional>
#include <string>

namespace pvrhost {

// "now", "today" (local midnight), epoch seconds, "YYYY-MM-DD", "YYYY-MM-DD HH:MM",
// ISO 8601's "YYYY-MM-DDTHH:MM", either with ":SS" and, after a time, "Z" or an offset
// ("+01:00", "-0500"), or "HH:MM[:SS]" (today). Local time unless a zone is written.
// Nothing when the text is none of these or names no real day or time ("2026-02-30",
// "24:00"); then `problem`, when given, says which.
std::optional<time_t> ParseTime(const std::string& text, time_t now,
                                std::string* problem = nullptr);

std::string FormatLocal(time_t t, const char* format);
time_t StartOfLocalDay(time_t t);
// Local midnight plus whole `step` seconds: the first such time at or after t.
time_t NextLocalTick(time_t t, time_t step);

}  // namespace pvrhost
