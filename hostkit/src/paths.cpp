// SPDX-License-Identifier: GPL-2.0-or-later
#include "hostkit/paths.h"

namespace hostkit {

// Returns the helper and add-on locations fixed by macros at build time, and builds the two helper
// library paths: base "/h" with architecture "x" gives "/h/library.xbmc.addon/libXBMC_addon-x.so".
std::string HelperBasePath() { return HOSTKIT_HELPER_DIR; }
std::string BrokenHelperBasePath() { return HOSTKIT_BROKEN_HELPER_DIR; }
std::string DefaultAddonDirectory() { return HOSTKIT_ADDON_DIR; }
std::string DefaultAddonLibrary() {
  return DefaultAddonDirectory() + "/" + HOSTKIT_ADDON_LIBRARY_NAME;
}
std::string HelperArch() { return HOSTKIT_HELPER_ARCH; }

std::string AddonHelperPath(const std::string& base) {
  return base + "/library.xbmc.addon/libXBMC_addon-" + HelperArch() + ".so";
}

std::string PvrHelperPath(const std::string& base) {
  return base + "/library.xbmc.pvr/libXBMC_pvr-" + HelperArch() + ".so";
}

}  // namespace hostkit
