// SPDX-License-Identifier: GPL-2.0-or-later
// What the add-on itself told the user: the notifications it queued, which Kodi's debug log
// shows ("... Error Message : '<text>'"). Kodi's own toasts, such as a connection state with
// the add-on's words, leave no line there.
#pragma once

#include <string>
#include <vector>

namespace kodi_test {

std::vector<std::string> QueuedNotifications(const std::string& log);

}  // namespace kodi_test
