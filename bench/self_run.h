// SPDX-License-Identifier: GPL-2.0-or-later
// Runs this same program again with other arguments and collects what it
// writes to its standard output. The child starts from a fresh image, so its
// memory figures hold only what its own run put there.
#pragma once

#include <string>
#include <vector>

namespace bench {

// Throws std::runtime_error when the child cannot start or does not exit with 0.
// Its standard error is the caller's.
std::string RunSelf(const std::vector<std::string>& arguments);

}  // namespace bench
