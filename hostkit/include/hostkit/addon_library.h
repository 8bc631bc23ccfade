// SPDX-License-Identifier: GPL-2.0-or-later
// A PVR add-on loaded the way XBMC loads it: by path with lazy binding (a function
// the add-on never calls need not exist), its nine entry points resolved by name,
// its function table fetched once.
#pragma once

#include <string>

#include "host/pvr_api.h"
#include "hostkit/paths.h"
#include "hostkit/shared_library.h"

namespace hostkit {

class AddonLibrary {
 public:
  // Throws std::runtime_error when the library does not load or an entry point is missing.
  explicit AddonLibrary(const std::string& path = DefaultAddonLibrary());
  ~AddonLibrary();
  AddonLibrary(const AddonLibrary&) = delete;
  AddonLibrary& operator=(const AddonLibrary&) = delete;

  ADDON_STATUS Create(void* callbacks, void* props);
  void Stop();
  void Destroy();
  ADDON_STATUS GetStatus();
  bool HasSettings();
  unsigned int GetSettings(ADDON_StructSetting*** settings);
  ADDON_STATUS SetSetting(const char* name, const void* value);
  void FreeSettings();
  void GetAddon(PVRClient* table);

  const PVRClient& Table() const { return table_; }
  const std::string& Path() const { return library_.Path(); }

 private:
  SharedLibrary library_;
  ADDON_CreateFn create_;
  ADDON_StopFn stop_;
  ADDON_DestroyFn destroy_;
  ADDON_GetStatusFn getStatus_;
  ADDON_HasSettingsFn hasSettings_;
  ADDON_GetSettingsFn getSettings_;
  ADDON_SetSettingFn setSetting_;
  ADDON_FreeSettingsFn freeSettings_;
  get_addonFn getAddon_;
  PVRClient table_{};
};

}  // namespace hostkit
