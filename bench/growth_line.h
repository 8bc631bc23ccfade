// SPDX-License-Identifier: GPL-2.0-or-later
// A child run's memory figures, carried over its result line under a prefix.
#pragma once

#include <string>

#include "memory_watch.h"
#include "result_line.h"

namespace bench {

void PutGrowth(ResultLine& line, const std::string& prefix, const MemoryGrowth& growth);
// Throws std::runtime_error when a figure is missing.
MemoryGrowth GetGrowth(const ResultLine& line, const std::string& prefix);

}  // namespace bench
