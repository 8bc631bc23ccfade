// SPDX-License-Identifier: GPL-2.0-or-later
// What to tell the user when the add-on answers an error instead of a guide.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host/pvr_api.h"

namespace pvrhost {

struct FailedGuide {
  PVR_CHANNEL channel;
  PVR_ERROR error;
};

// "the add-on could not fetch the guide of channel 101, Das Erste (GetEPGForChannel answered ...)"
std::string GuideFailure(const PVR_CHANNEL& channel, PVR_ERROR error);

// The same for some of `total` channels at once, naming the first few of them.
std::string GuideFailures(const std::vector<FailedGuide>& failed, std::size_t total);

}  // namespace pvrhost
