// SPDX-License-Identifier: GPL-2.0-or-later
// The callback tables a RecordingHost puts into its callback block.
#pragma once

#include "hostkit/callback_block.h"

namespace hostkit::detail {

const HostKitAddonApi* RecordingAddonApi();
const HostKitPvrApi* RecordingPvrApi();

}  // namespace hostkit::detail
