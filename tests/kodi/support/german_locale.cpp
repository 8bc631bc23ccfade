// SPDX-License-Identifier: GPL-2.0-or-later
#include "german_locale.h"

#include <cstdio>
#include <filesystem>
#include <memory>

namespace kodi_test {
namespace {

bool SystemHasGermanLocale() {
  std::unique_ptr<FILE, int (*)(FILE*)> list(::popen("locale -a 2>/dev/null", "r"), ::pclose);
  if (!list) return false;
  char line[256];
  while (std::fgets(line, sizeof line, list.get()) != nullptr) {
    const std::string name(line);
    if (name.rfind("de_DE.utf8", 0) == 0 || name.rfind("de_DE.UTF-8", 0) == 0) return true;
  }
  return false;
}

}  // namespace

GermanLocale FindGermanLocale(const std::string& builtDir) {
  if (SystemHasGermanLocale()) return {};
  // Every category is there once localedef has finished; LC_NUMERIC is the one that matters.
  if (std::filesystem::exists(builtDir + "/de_DE.UTF-8/LC_NUMERIC")) return {builtDir, ""};
  return {
      "",
      "no de_DE.UTF-8: the system has none and " + builtDir +
          "/de_DE.UTF-8 was not built (the test kodi_german_locale builds it; package locales)"};
}

}  // namespace kodi_test
