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

// The session was made with the old account: Kodi restarts the add-on for the new one.
ADDON_STATUS DuneloKodiAddon::SetSetting(const std::string&, const kodi::addon::CSettingValue&) {
  return ADDON_STATUS_NEED_RESTART;
}

ADDONCREATOR(DuneloKodiAddon)
