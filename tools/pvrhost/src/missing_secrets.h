// SPDX-License-Identifier: GPL-2.0-or-later
// Passwords the add-on would be started without: a login with an empty
// password only fails later, and with less helpful words.
#pragma once

#include <string>
#include <vector>

#include "settings_files.h"
#include "settings_store.h"

namespace pvrhost {

// The hidden settings the add-on declares that have no value; asks at the
// terminal for them when there is one.
std::vector<std::string> MissingSecrets(SettingsStore& store,
                                        const SettingDeclarations& declarations);

// What is missing and the ways to give it. `settingsFile` is where the user's
// settings are read from.
std::string MissingSecretAdvice(const SettingsStore& store, const std::string& addonId,
                                const std::string& id, const std::string& settingsFile,
                                bool terminal);

// "set PVR_X (or PVRHOST_SETTING_X) in the environment, or put <setting .../> in FILE"
std::string HowToGive(const SettingsStore& store, const std::string& id,
                      const std::string& settingsFile);

// For an add-on that asked for its settings (NEED_SETTINGS) when nobody is at a
// terminal: each setting still without a value and how to give it.
std::string MissingSettingsAdvice(const SettingsStore& store, const std::string& addonId,
                                  const std::vector<std::string>& ids,
                                  const std::string& settingsFile);

}  // namespace pvrhost
