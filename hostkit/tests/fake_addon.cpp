// SPDX-License-Identifier: GPL-2.0-or-later
// The smallest add-on the loader accepts: it answers only what the loader test asks.
#include "host/pvr_api.h"

namespace {

const char* ApiVersion() { return "1.6.0"; }

}  // namespace

extern "C" {

// OK only when both host records arrived, the callback block with its base path.
ADDON_STATUS ADDON_Create(void* callbacks, void* props) {
  const bool complete = callbacks != nullptr &&
                        *static_cast<const char* const*>(callbacks) != nullptr && props != nullptr;
  return complete ? ADDON_STATUS_OK : ADDON_STATUS_PERMANENT_FAILURE;
}
void ADDON_Stop() {}
void ADDON_Destroy() {}
ADDON_STATUS ADDON_GetStatus() { return ADDON_STATUS_NEED_SETTINGS; }
bool ADDON_HasSettings() { return true; }
unsigned int ADDON_GetSettings(ADDON_StructSetting***) { return 0; }
#ifndef FAKE_ADDON_WITHOUT_SET_SETTING
ADDON_STATUS ADDON_SetSetting(const char*, const void*) { return ADDON_STATUS_OK; }
#endif
void ADDON_FreeSettings() {}
void get_addon(PVRClient* table) { table->GetPVRAPIVersion = &ApiVersion; }
}
