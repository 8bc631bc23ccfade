// SPDX-License-Identifier: GPL-2.0-or-later
// A German locale for Kodi: the system's de_DE.UTF-8 when it has one, else the one the
// test set-up built with localedef into the build's own folder (handed to Kodi as LOCPATH).
#pragma once

#include <string>

namespace kodi_test {

struct GermanLocale {
  std::string locpath;  // for LOCPATH; "" when the system has the locale
  std::string missing;  // why there is none; "" when there is
};

GermanLocale FindGermanLocale(const std::string& builtDir);

}  // namespace kodi_test
