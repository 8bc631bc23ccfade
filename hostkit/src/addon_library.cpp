// SPDX-License-Identifier: GPL-2.0-or-later
#include "hostkit/addon_library.h"

#include <dlfcn.h>

#include <stdexcept>

namespace hostkit {
namespace {

// Turns a missing symbol into an exception naming library and function, so a constructed
// AddonLibrary holds no null entry point and the forwarding methods below call without checking.
template <typename Fn>
Fn EntryPoint(const SharedLibrary& library, const char* name) {
  const auto entry = library.Function<Fn>(name);
  if (entry == nullptr) throw std::runtime_error(library.Path() + " lacks the entry point " + name);
  return entry;
}

}  // namespace

// library_ is declared first and is therefore open before the lookups use it; if one of them
// throws, its destructor still closes the handle. The table is fetched last, without waiting for
// Create().
AddonLibrary::AddonLibrary(const std::string& path)
    : library_(path, RTLD_LAZY),
      create_(EntryPoint<ADDON_CreateFn>(library_, "ADDON_Create")),
      stop_(EntryPoint<ADDON_StopFn>(library_, "ADDON_Stop")),
      destroy_(EntryPoint<ADDON_DestroyFn>(library_, "ADDON_Destroy")),
      getStatus_(EntryPoint<ADDON_GetStatusFn>(library_, "ADDON_GetStatus")),
      hasSettings_(EntryPoint<ADDON_HasSettingsFn>(library_, "ADDON_HasSettings")),
      getSettings_(EntryPoint<ADDON_GetSettingsFn>(library_, "ADDON_GetSettings")),
      setSetting_(EntryPoint<ADDON_SetSettingFn>(library_, "ADDON_SetSetting")),
      freeSettings_(EntryPoint<ADDON_FreeSettingsFn>(library_, "ADDON_FreeSettings")),
      getAddon_(EntryPoint<get_addonFn>(library_, "get_addon")) {
  getAddon_(&table_);
}

// Calls neither Stop() nor Destroy(); that is left to the caller. Function pointers copied from
// Table() must not be used once the library is unloaded.
AddonLibrary::~AddonLibrary() = default;

ADDON_STATUS AddonLibrary::Create(void* callbacks, void* props) {
  return create_(callbacks, props);
}
void AddonLibrary::Stop() { stop_(); }
void AddonLibrary::Destroy() { destroy_(); }
ADDON_STATUS AddonLibrary::GetStatus() { return getStatus_(); }
bool AddonLibrary::HasSettings() { return hasSettings_(); }
unsigned int AddonLibrary::GetSettings(ADDON_StructSetting*** settings) {
  return getSettings_(settings);
}
ADDON_STATUS AddonLibrary::SetSetting(const char* name, const void* value) {
  return setSetting_(name, value);
}
void AddonLibrary::FreeSettings() { freeSettings_(); }
// Fills the caller's table; the one returned by Table() stays as the constructor fetched it.
void AddonLibrary::GetAddon(PVRClient* table) { getAddon_(table); }

}  // namespace hostkit
