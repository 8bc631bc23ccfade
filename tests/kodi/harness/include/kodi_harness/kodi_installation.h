// SPDX-License-Identifier: GPL-2.0-or-later
// Where Kodi's binary and Xvfb are on this machine, if they are.
#pragma once

#include <string>

namespace kodi_harness {

struct KodiInstallation {
  std::string kodiBinary;  // kodi.bin itself: the /usr/bin/kodi wrapper only adds a restart loop
  std::string xvfbBinary;
  std::string missing;  // why not usable; "" when both are there
};

// $KODI_BIN, else /usr/lib/<arch>/kodi/kodi.bin or /usr/lib/kodi/kodi.bin; Xvfb from PATH.
KodiInstallation FindKodiInstallation();

}  // namespace kodi_harness
