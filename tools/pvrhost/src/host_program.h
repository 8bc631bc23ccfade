// SPDX-License-Identifier: GPL-2.0-or-later
// pvrhost from command line to exit status.
#pragma once

#include <string>
#include <vector>

namespace pvrhost {

enum ExitStatus { kDone = 0, kStartFailed = 1, kUsage = 2, kCommandFailed = 3 };

int RunHost(const std::vector<std::string>& words);

}  // namespace pvrhost
