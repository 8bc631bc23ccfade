// The guides of many channels at once, over a few worker threads as XBMC
// fetches them, with a progress bar on a terminal.
#pragma once

#include <ctime>
#include <vector>

#include "addon_session.h"

namespace pvrhost {

// One answer per channel, in the channels' order: a channel whose guide failed
// does not keep the others from theirs. Throws only what is no answer at all (an
// add-on without the call).
std::vector<GuideAnswer> FetchGuides(AddonSession& session, const std::vector<PVR_CHANNEL>& channels, time_t from,
                                     time_t to);

}  // namespace pvrhost
