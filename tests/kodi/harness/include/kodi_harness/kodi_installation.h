// SPDX-License-Identifier: GPL-2.0-or-later
// Where Kodi's binary and Xvfb are on this machine, if they are.
#pragma once

#include <cstdlib>
#include <string>

namespace kodi_harness {

struct KodiInstallation {
  std::string kodiBinary;  // kodi.bin itself: the /usr/bin/kodi wrapper only adds a restart loop
  std::string xvfbBinary;
  std::string dataDir;  // <prefix>/share/kodi beside <prefix>/lib/.../kodi.bin; "" when absent
  std::string version;  // "21.2", from the data's xbmc.addon; "" when unknown
  std::string missing;  // why not usable; "" when both are there

  int Major() const { return std::atoi(version.c_str()); }  // 20, 21; 0 when unknown
  std::string Name() const { return "Kodi " + (version.empty() ? "(version unknown)" : version); }
};

// $KODI_BIN, else /usr/lib/<arch>/kodi/kodi.bin or /usr/lib/kodi/kodi.bin; Xvfb from PATH.
KodiInstallation FindKodiInstallation();

}  // namespace kodi_harness
