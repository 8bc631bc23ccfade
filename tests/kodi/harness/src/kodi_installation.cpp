// SPDX-License-Identifier: GPL-2.0-or-later
#include "kodi_harness/kodi_installation.h"

#include <glob.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace kodi_harness {
namespace {

// Looks for Kodi and Xvfb on this machine and works out Kodi's data folder and version. The steps
// build on each other: the data folder is derived from the binary's path, and the version is read
// from a file in that folder. An empty string means "not found" throughout, and
// FindKodiInstallation collects the reasons in `missing` instead of throwing.
bool Executable(const std::string& path) { return ::access(path.c_str(), X_OK) == 0; }

// No match and a failed search both give an empty list.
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
  // A KODI_BIN that is set but not executable ends the search, so that a mistyped path does not
  // silently test another Kodi. An empty value counts as unset.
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
    // An empty PATH entry would mean the current folder; it is skipped.
    if (!dir.empty() && Executable(dir + "/" + name)) {
      return dir + "/" + name;
    }
  }
  return "";
}

// <prefix>/share/kodi for <prefix>/lib/<arch>/kodi/kodi.bin or <prefix>/lib/kodi/kodi.bin.
std::string DataDir(const std::string& kodiBinary) {
  // The last "/lib/" counts, so a prefix may contain one itself: /opt/lib/k/lib/kodi/kodi.bin
  // gives the prefix /opt/lib/k.
  const size_t lib = kodiBinary.rfind("/lib/");
  if (lib == std::string::npos) return "";
  const std::string dir = kodiBinary.substr(0, lib) + "/share/kodi";
  return ::access((dir + "/addons").c_str(), R_OK) == 0 ? dir : "";
}

// Major and minor of the version of the add-on xbmc.addon, which is Kodi's own: "21.2".
std::string Version(const std::string& dataDir) {
  std::ifstream in(dataDir + "/addons/xbmc.addon/addon.xml");
  std::ostringstream text;
  text << in.rdbuf();
  const std::string xml = text.str();
  const std::string marker = "version=\"";
  // The search for the version starts at the id, because the XML declaration at the top of a file
  // has a version="..." too.
  const size_t id = xml.find("id=\"xbmc.addon\"");
  const size_t at = id == std::string::npos ? id : xml.find(marker, id);
  if (at == std::string::npos) return "";
  const size_t from = at + marker.size();
  const size_t dot = xml.find('.', from);
  if (dot == std::string::npos) return "";
  // Ends at the first character after the minor number that is no digit: "21.2.0" and "21.2" both
  // give "21.2".
  const size_t end = xml.find_first_not_of("0123456789", dot + 1);
  return end == std::string::npos ? "" : xml.substr(from, end - from);
}

}  // namespace

KodiInstallation FindKodiInstallation() {
  KodiInstallation found;
  found.kodiBinary = FindKodiBinary();
  if (!found.kodiBinary.empty()) {
    found.dataDir = DataDir(found.kodiBinary);
    if (!found.dataDir.empty()) found.version = Version(found.dataDir);
  }
  found.xvfbBinary = FindInPath("Xvfb");
  if (found.kodiBinary.empty()) {
    found.missing = "no kodi.bin (package kodi, or set KODI_BIN)";
  }
  if (found.xvfbBinary.empty()) {
    // With both programs absent the two reasons are joined by "; ".
    found.missing += std::string(found.missing.empty() ? "" : "; ") + "no Xvfb (package xvfb)";
  }
  return found;
}

}  // namespace kodi_harness
