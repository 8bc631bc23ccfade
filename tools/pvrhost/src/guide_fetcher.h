// The guides of many channels at once, over a few worker threads as XBMC
// fetches them, with a progress bar on a terminal.
#pragma once

#include <ctime>
#include <vector>

#include "addon_session.h"

namespace pvrhost {

// One guide per channel, in the channels' order. Throws the first failure.
std::vector<std::vector<Programme>> FetchGuides(AddonSession& session, const std::vector<PVR_CHANNEL>& channels,
                                                time_t from, time_t to);

}  // namespace pvrhost
