// SPDX-License-Identifier: GPL-2.0-or-later
// The values the host answers when the add-on asks for a setting. Each lookup
// tries, in order: the environment (PVRHOST_SETTING_<ID>, then <NAME>_<ID> where
// NAME is the last part of the add-on id: DUNELO_PASSWORD for pvr.dunelo), the
// user's settings file, the add-on's declared default. A hidden setting (a
// password) that is still empty is asked for at the terminal, once.
// Values are never logged; they are wiped from memory with the store.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "settings_files.h"

namespace pvrhost {

class SettingsStore {
 public:
  SettingsStore(std::string addonId, SettingDeclarations declarations,
                std::map<std::string, std::string> userValues, bool mayPrompt);
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // Writes the value into the add-on's buffer in the declared type's form: a
  // NUL-terminated text of at most 1024 bytes, a bool, an int or a float.
  bool Answer(const std::string& id, void* value);

  // Whether the setting has a value that is not empty, asking at the terminal
  // for a hidden one as the add-on's own question would.
  bool HasValue(const std::string& id);

  // Whether the user gave the setting (in the environment, the settings file or at a
  // prompt), be it empty: a default alone is not the user's word.
  bool Given(const std::string& id);

  // What the user typed when asked for the setting; it counts as given.
  void Provide(const std::string& id, std::string value);

  // The environment variables that give the setting, in the order they are tried.
  std::vector<std::string> EnvironmentNames(const std::string& id) const;

  // For the prompt's wording: the label text of a setting, given the add-on's strings.
  void SetLabels(std::map<std::string, std::string> labels);
  std::string Label(const std::string& id) const;

 private:
  std::optional<std::string> Lookup(const std::string& id);
  std::string EnvironmentName(const std::string& prefix, const std::string& id) const;

  const std::string addonId_;
  const SettingDeclarations declarations_;
  std::mutex mutex_;
  std::map<std::string, std::string> userValues_;  // guarded by mutex_
  std::map<std::string, std::string> prompted_;    // guarded by mutex_
  std::map<std::string, std::string> labels_;
  const bool mayPrompt_;
};

}  // namespace pvrhost
