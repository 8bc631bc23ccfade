// SPDX-License-Identifier: GPL-2.0-or-later
// For tests of what code writes to the process's standard error.
#pragma once

#include <functional>
#include <string>

namespace hostkit {

// Runs f with file descriptor 2 sent to a temporary file; returns what was written.
std::string CaptureStderr(std::function<void()> f);

}  // namespace hostkit
