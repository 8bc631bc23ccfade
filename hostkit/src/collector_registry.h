// SPDX-License-Identifier: GPL-2.0-or-later
// The live collectors, so that a transfer's handle is trusted only when it
// names one of them.
#pragma once

#include <functional>

#include "hostkit/collector.h"

namespace hostkit::detail {

// Runs `deliver` on the live collector that `handle` names, under the lock that
// guards every collector's contents. False when it names none.
bool DeliverToCollector(ADDON_HANDLE handle, const std::function<void(Collector&)>& deliver);

}  // namespace hostkit::detail
