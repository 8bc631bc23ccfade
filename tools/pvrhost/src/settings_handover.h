// SPDX-License-Identifier: GPL-2.0-or-later
// What XBMC 12 does when ADDON_Create answers NEED_SETTINGS: the user fills in the
// add-on's settings dialog, then every setting the add-on declares goes to
// ADDON_SetSetting, and the add-on counts as started. Here the dialog is a prompt
// at the terminal for each text setting still without a value.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include "settings_files.h"
#include "settings_store.h"

namespace pvrhost {

// The add-on needs settings nobody gave and nobody can be asked for; the message says
// how to give them.
class SettingsNeeded : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SettingsHandover {
 public:
  // `settingsFile`: where the user's settings are read from, for the advice;
  // `terminal`: whether someone can be asked at the terminal.
  SettingsHandover(SettingsStore& store, const SettingDeclarations& declarations,
                   std::string addonId, std::string settingsFile, bool terminal);

  // Asks at the terminal for each declared text setting that has no value and was
  // not given; throws SettingsNeeded naming them when there is no terminal.
  void Complete();

  // Each declared setting with its value in the form ADDON_SetSetting takes it: a
  // text as const char*, a bool, an int or a float.
  void ForEach(const std::function<void(const std::string& id, const void* value)>& hand) const;

 private:
  SettingsStore& store_;
  const SettingDeclarations& declarations_;
  const std::string addonId_;
  const std::string settingsFile_;
  const bool terminal_;
};

}  // namespace pvrhost
