// SPDX-License-Identifier: GPL-2.0-or-later
// PVR API version texts ("1.6.0") and whether an add-on fits this host.
#pragma once

#include <string>

namespace pvrhost {

inline constexpr const char* kHostApiVersion = "1.6.0";
inline constexpr const char* kHostMinimumApiVersion = "1.6.0";

// <0, 0, >0 as a is older than, equal to or newer than b; missing parts count as 0.
int CompareVersions(const std::string& a, const std::string& b);

// The add-on's API must be one this host speaks: not older than the host's
// minimum, and the add-on's minimum not newer than the host's API.
bool ApiCompatible(const std::string& addonApi, const std::string& addonMinimum);

}  // namespace pvrhost
