// SPDX-License-Identifier: GPL-2.0-or-later
// The Kodi add-on (Kodi 20 and 21, one source): the one PVR instance Kodi asks for, over the
// Dunelo.TV service client.
#pragma once

#include <kodi/AddonBase.h>

class ATTR_DLL_LOCAL DuneloKodiAddon : public kodi::addon::CAddonBase {
 public:
  DuneloKodiAddon() = default;
  ADDON_STATUS CreateInstance(const kodi::addon::IInstanceInfo& instance,
                              KODI_ADDON_INSTANCE_HDL& handle) override;
  ADDON_STATUS SetSetting(const std::string& name,
                          const kodi::addon::CSettingValue& value) override;
};
