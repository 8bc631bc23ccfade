// SPDX-License-Identifier: GPL-2.0-or-later
// The programmes of a window of time as a user means it: every one that is on at
// some moment of it, also one that began before it or ends after it.
#pragma once

#include <ctime>
#include <vector>

#include "addon_session.h"

namespace pvrhost {

// Add-ons may answer only the programmes that lie wholly inside the window asked for;
// asking this much wider brings the ones running across its edges too.
inline constexpr time_t kGuideFetchMargin = 12 * 3600;

bool Overlaps(const Programme& programme, time_t from, time_t to);

// Keeps the programmes that overlap [from, to), by start time.
void KeepOverlapping(std::vector<Programme>& programmes, time_t from, time_t to);

// One channel's guide for [from, to): asked with the margin, then cut to the window.
GuideAnswer GuideOverlapping(AddonSession& session, const PVR_CHANNEL& channel, time_t from,
                             time_t to);

}  // namespace pvrhost
