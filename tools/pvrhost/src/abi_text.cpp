// SPDX-License-Identifier: GPL-2.0-or-later
#include "abi_text.h"

namespace pvrhost {
namespace {

// Turns the add-on interface's numeric answers into text for messages and logs. Each of the two
// enums has a switch that picks a fixed name, and a public function that puts the number after it
// in parentheses.
const char* PvrErrorName(PVR_ERROR error) {
  switch (error) {
    case PVR_ERROR_NO_ERROR:
      return "NO_ERROR";
    case PVR_ERROR_UNKNOWN:
      return "UNKNOWN";
    case PVR_ERROR_NOT_IMPLEMENTED:
      return "NOT_IMPLEMENTED";
    case PVR_ERROR_SERVER_ERROR:
      return "SERVER_ERROR";
    case PVR_ERROR_SERVER_TIMEOUT:
      return "SERVER_TIMEOUT";
    case PVR_ERROR_REJECTED:
      return "REJECTED";
    case PVR_ERROR_ALREADY_PRESENT:
      return "ALREADY_PRESENT";
    case PVR_ERROR_INVALID_PARAMETERS:
      return "INVALID_PARAMETERS";
    case PVR_ERROR_RECORDING_RUNNING:
      return "RECORDING_RUNNING";
    case PVR_ERROR_FAILED:
      return "FAILED";
  }
  // Reached by a value that matches no case, since an enum variable can hold a number without an
  // enumerator.
  return "an unknown code";
}

const char* StatusName(ADDON_STATUS status) {
  switch (status) {
    case ADDON_STATUS_OK:
      return "OK";
    case ADDON_STATUS_LOST_CONNECTION:
      return "LOST_CONNECTION";
    case ADDON_STATUS_NEED_RESTART:
      return "NEED_RESTART";
    case ADDON_STATUS_NEED_SETTINGS:
      return "NEED_SETTINGS";
    case ADDON_STATUS_UNKNOWN:
      return "UNKNOWN";
    case ADDON_STATUS_NEED_SAVEDSETTINGS:
      return "NEED_SAVEDSETTINGS";
    case ADDON_STATUS_PERMANENT_FAILURE:
      return "PERMANENT_FAILURE";
  }
  return "an unknown status";
}

}  // namespace

std::string PvrErrorText(PVR_ERROR error) {
  // The number is printed even when the name is unknown, so a code of -99 reads "an unknown code
  // (-99)" and can still be looked up.
  return std::string(PvrErrorName(error)) + " (" + std::to_string(static_cast<int>(error)) + ")";
}

std::string StatusText(ADDON_STATUS status) {
  return std::string(StatusName(status)) + " (" + std::to_string(static_cast<int>(status)) + ")";
}

}  // namespace pvrhost
