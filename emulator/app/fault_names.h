// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <optional>
#include <string>

#include "emulator/service_emulator.h"

namespace emulator_app {

// The command line's names of the faults: "stall", "trailer-flood", ...
std::optional<emulator::Fault> FaultNamed(const std::string& name);
std::string FaultNames();  // all of them, comma-separated, for the usage text

}  // namespace emulator_app
