// SPDX-License-Identifier: GPL-2.0-or-later
#include "kodi_harness/kodi_installation.h"

#include <glob.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <vector>

namespace kodi_harness {
namespace {

bool Executable(const std::string& path) { return ::access(path.c_str(), X_OK) == 0; }

std::vector<std::string> Glob(const std::string& pattern) {
  std::vector<std::string> paths;
  glob_t found{};
  if (::glob(pattern.c_str(), 0, nullptr, &found) == 0) {
    for (size_t i = 0; i < found.gl_pathc; ++i) {
      paths.emplace_back(found.gl_pathv[i]);
    }
  }
  ::globfree(&found);
  return paths;
}

std::string FindKodiBinary() {
  if (const char* given = std::getenv("KODI_BIN"); given != nullptr && *given != '\0') {
    return Executable(given) ? given : "";
  }
  std::vector<std::string> candidates = Glob("/usr/lib/*/kodi/kodi.bin");
  candidates.push_back("/usr/lib/kodi/kodi.bin");
  candidates.push_back("/usr/local/lib/kodi/kodi.bin");
  for (const std::string& candidate : candidates) {
    if (Executable(candidate)) {
      return candidate;
    }
  }
  return "";
}

std::string FindInPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (!dir.empty() && Executable(dir + "/" + name)) {
      return dir + "/" + name;
    }
  }
  return "";
}

}  // namespace

KodiInstallation FindKodiInstallation() {
  KodiInstallation found;
  found.kodiBinary = FindKodiBinary();
  found.xvfbBinary = FindInPath("Xvfb");
  if (found.kodiBinary.empty()) {
    found.missing = "no kodi.bin (package kodi, or set KODI_BIN)";
  }
  if (found.xvfbBinary.empty()) {
    found.missing += std::string(found.missing.empty() ? "" : "; ") + "no Xvfb (package xvfb)";
  }
  return found;
}

}  // namespace kodi_harness
