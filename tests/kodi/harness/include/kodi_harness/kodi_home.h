// SPDX-License-Identifier: GPL-2.0-or-later
// The files of a Kodi 20 home that make it start quietly and fast, headless, on loopback only,
// with add-ons dropped in and their settings written.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace kodi_harness {

using SettingValues = std::map<std::string, std::string>;  // setting id -> value

struct KodiHomeFiles {
  int jsonRpcPort = -1;
  int eventServerPort = -1;
  // Written only when the home has none: Kodi rewrites guisettings.xml when it quits, and
  // a restart must see what it saved.
  SettingValues guiSettings;
  bool pvrComponentLog = false;        // Kodi's PVR log component (debug.extralogging)
  std::vector<std::string> addonDirs;  // copied to .kodi/addons/<folder name>
  std::map<std::string, SettingValues> addonSettings;  // add-on id -> its settings.xml
};

// <home>/.kodi/... and <home>/.asoundrc.
void WriteKodiHome(const std::string& home, const KodiHomeFiles& files);

std::string KodiLogPath(const std::string& home);  // <home>/.kodi/temp/kodi.log

}  // namespace kodi_harness
