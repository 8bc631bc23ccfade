// SPDX-License-Identifier: GPL-2.0-or-later
// A guide window joined from the guides of the dates it touches, each asked through the day
// operation under the window's one deadline, within the window's bounds and the process's
// memory budget.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "DuneloTV.h"

class ServiceCalls;

// The guide of the date holding a time; none when that date gave no usable answer.
using GuideDaySource =
    std::function<std::optional<std::vector<DuneloEpgEntry>>(std::int32_t dayTime)>;

// The window [start, end) as DuneloTV::GetEpg describes it. `calls` tells the cuts and says
// when the client is cancelled; `deadline` bounds the waits for the memory budget.
EpgWindow JoinGuideWindow(std::int32_t start, std::int32_t end, Deadline deadline,
                          const GuideDaySource& day, ServiceCalls& calls);
