// SPDX-License-Identifier: GPL-2.0-or-later
// The service client's log lines, into Kodi's log.
#pragma once

#include <string>

#include "service_log.h"

namespace kodilog {

void Write(LogLevel level, const std::string& message);

}  // namespace kodilog
