// SPDX-License-Identifier: GPL-2.0-or-later
// The guides of many channels, one after another from one thread as XBMC 12's guide
// updater asks them, or over a few threads when asked to; with a progress bar on a
// terminal.
#pragma once

#include <ctime>
#include <vector>

#include "addon_session.h"

namespace pvrhost {

// One answer per channel, in the channels' order: a channel whose guide failed
// does not keep the others from theirs. Throws only what is no answer at all (an
// add-on without the call).
inline constexpr long kMaximumGuideThreads = 32;

std::vector<GuideAnswer> FetchGuides(AddonSession& session,
                                     const std::vector<PVR_CHANNEL>& channels, time_t from,
                                     time_t to, std::size_t threads = 1);

}  // namespace pvrhost
