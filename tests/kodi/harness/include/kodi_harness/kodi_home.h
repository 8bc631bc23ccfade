// SPDX-License-Identifier: GPL-2.0-or-later
// The files of a Kodi 20 or 21 home that make it start quietly and fast, headless, on loopback
// only, with add-ons dropped in and their settings written.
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

// The language add-on `language` (resource.language.de_de) unpacked into the home's add-ons
// when Kodi has it only as a zip of its local language repository, as Debian 13's Kodi 21 has
// every language but English: <kodiDataDir>/language-repo/<language>/<language>-*.zip.
// Throws when Kodi has the language neither way or the zip cannot be unpacked.
void AddLanguageAddon(const std::string& home, const std::string& kodiDataDir,
                      const std::string& language);

std::string KodiLogPath(const std::string& home);  // <home>/.kodi/temp/kodi.log

}  // namespace kodi_harness
