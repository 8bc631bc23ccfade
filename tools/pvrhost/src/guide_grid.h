// SPDX-License-Identifier: GPL-2.0-or-later
// The at-a-glance guide: channels down the left, time across, each programme a
// box that starts with a bar at its start time. Every line is exactly `width`
// display columns wide.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "transfer_sink.h"

namespace pvrhost {

struct GridRow {
  std::string channelName;
  std::vector<Programme> programmes;
  bool failed = false;   // the add-on answered an error instead of this channel's guide
  bool noGuide = false;  // the add-on has no guide (NOT_IMPLEMENTED)
};

inline constexpr int kMinimumGridWidth = 20;

// Two heading lines (date and time labels, a ruler) and one line per row.
// `width` below kMinimumGridWidth is taken as kMinimumGridWidth.
std::vector<std::string> LayoutGrid(const std::vector<GridRow>& rows, time_t from, time_t to,
                                    int width);

}  // namespace pvrhost
