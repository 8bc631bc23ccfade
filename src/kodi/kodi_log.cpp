// SPDX-License-Identifier: GPL-2.0-or-later
#include "kodi_log.h"

#include <kodi/AddonBase.h>

namespace kodilog {

void Write(LogLevel level, const std::string& message) {
  // Error is the starting value, so its case changes nothing.
  ADDON_LOG kodiLevel = ADDON_LOG_ERROR;
  switch (level) {
    case LogLevel::Debug:
      kodiLevel = ADDON_LOG_DEBUG;
      break;
    case LogLevel::Info:
    case LogLevel::Notice:
      kodiLevel = ADDON_LOG_INFO;
      break;
    case LogLevel::Error:
      break;
  }
  // Passed as an argument, since a percent sign in the message would otherwise be read as a
  // format.
  kodi::Log(kodiLevel, "%s", message.c_str());
}

}  // namespace kodilog
