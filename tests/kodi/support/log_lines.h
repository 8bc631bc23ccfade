// SPDX-License-Identifier: GPL-2.0-or-later
// Lines of kodi.log.
#pragma once

#include <string>
#include <vector>

namespace kodi_test {

// The lines that hold every one of `fragments`, in order of appearance.
std::vector<std::string> LinesWith(const std::string& log,
                                   const std::vector<std::string>& fragments);

// The connection states Kodi logged for the add-on ("... changed from 'A' to 'B'"), in order.
std::vector<int> ConnectionStates(const std::string& log, const std::string& addonId);

}  // namespace kodi_test
