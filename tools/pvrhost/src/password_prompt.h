// SPDX-License-Identifier: GPL-2.0-or-later
// Asks the person at the terminal for a secret without echoing it.
#pragma once

#include <optional>
#include <string>

namespace pvrhost {

bool StdinIsTerminal();

// Shows `prompt` on stderr and reads one line from stdin with echo off; nothing
// when stdin is not a terminal or reading fails.
std::optional<std::string> PromptHidden(const std::string& prompt);

}  // namespace pvrhost
