// SPDX-License-Identifier: GPL-2.0-or-later
// The whole benchmark: the line-ups, the runs on each and the report.
#pragma once

namespace bench {

// 0 when every target was met (or, quick, every call worked), 1 when one was missed.
// Throws when a run fails.
int RunBenchmark(bool quick, const char* program);

}  // namespace bench
