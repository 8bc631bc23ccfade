// SPDX-License-Identifier: GPL-2.0-or-later
// The host ABI's answer codes as a reader can look them up: "SERVER_ERROR (-3)".
// Messages lead with the user's words; these go after, in parentheses.
#pragma once

#include <string>

#include "host/pvr_api.h"

namespace pvrhost {

std::string PvrErrorText(PVR_ERROR error);
std::string StatusText(ADDON_STATUS status);

}  // namespace pvrhost
