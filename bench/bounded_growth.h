// SPDX-License-Identifier: GPL-2.0-or-later
// A call's memory against the bounds any call keeps to, however hostile the service: the
// peak and kept resident growth each beside its bound and judged, then the heap's.
#pragma once

#include <string>
#include <vector>

#include "memory_watch.h"
#include "textkit/text_table.h"
#include "verdicts.h"

namespace bench {

std::vector<textkit::Column> BoundedGrowthColumns();
// A missed target is named "<kind> peak memory, <run>" (or kept).
std::vector<std::string> BoundedGrowthCells(const MemoryGrowth& growth, Verdicts& verdicts,
                                            const std::string& kind, const std::string& run);

}  // namespace bench
