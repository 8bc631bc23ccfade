// SPDX-License-Identifier: GPL-2.0-or-later
// The resident set of this process, from /proc, read without allocating so
// that reading it does not move the figures it reads.
#pragma once

#include <cstdint>

namespace bench::memory {

std::int64_t ResidentBytes();      // VmRSS
std::int64_t PeakResidentBytes();  // VmHWM
// Starts VmHWM again from the current resident size. Throws when the kernel refuses.
void ResetPeakResident();

}  // namespace bench::memory
