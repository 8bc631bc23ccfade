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
std::vector<std::string> MissingSecrets(SettingsStore& store, const SettingDeclarations& declarations);

// What is missing and the ways to give it. `settingsFile` is where the user's
// settings are read from.
std::string MissingSecretAdvice(const SettingsStore& store, const std::string& addonId, const std::string& id,
                                const std::string& settingsFile, bool terminal);

}  // namespace pvrhost
