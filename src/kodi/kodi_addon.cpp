// SPDX-License-Identifier: GPL-2.0-or-later
#include "kodi_addon.h"

#include "pvr_client.h"

ADDON_STATUS DuneloKodiAddon::CreateInstance(const kodi::addon::IInstanceInfo& instance,
                                             KODI_ADDON_INSTANCE_HDL& handle) {
  if (!instance.IsType(ADDON_INSTANCE_PVR)) return ADDON_STATUS_UNKNOWN;
  try {
    handle = new DuneloPvrClient(instance);
    return ADDON_STATUS_OK;
  } catch (...) {
    return ADDON_STATUS_PERMANENT_FAILURE;
  }
}

// Kodi has saved the settings by now: the session keeper takes a new account from the saved
// file, as it does when Kodi does not call this, so no restart is needed.
ADDON_STATUS DuneloKodiAddon::SetSetting(const std::string&, const kodi::addon::CSettingValue&) {
  return ADDON_STATUS_OK;
}

ADDONCREATOR(DuneloKodiAddon)
