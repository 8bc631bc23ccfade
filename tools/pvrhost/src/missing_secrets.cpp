// SPDX-License-Identifier: GPL-2.0-or-later
#include "missing_secrets.h"

#include <cctype>

namespace pvrhost {
namespace {

// "Password" -> "password", as it reads inside a sentence; "PIN" stays.
std::string InSentence(std::string label) {
  // Two capitals in a row mean an abbreviation, which keeps its case, as does a label of a single
  // letter. The casts are needed because these functions are undefined for negative char values.
  if (label.size() > 1 && std::isupper(static_cast<unsigned char>(label[0])) &&
      std::islower(static_cast<unsigned char>(label[1]))) {
    label[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(label[0])));
  }
  return label;
}

}  // namespace

std::vector<std::string> MissingSecrets(SettingsStore& store,
                                        const SettingDeclarations& declarations) {
  std::vector<std::string> missing;
  for (const auto& [id, declaration] : declarations) {
    // Only hidden text settings count as secrets; a hidden number or switch without a value is not
    // reported.
    if (declaration.hidden && declaration.type == SettingType::Text && !store.HasValue(id))
      missing.push_back(id);
  }
  return missing;
}

std::string HowToGive(const SettingsStore& store, const std::string& id,
                      const std::string& settingsFile) {
  const std::vector<std::string> names = store.EnvironmentNames(id);
  // The last name is the one recommended, and the others follow as alternatives: for names A and B
  // the text is "set B (or A)". The store must give at least one name, since back() on an empty
  // vector is undefined.
  std::string text = "set " + names.back();
  for (std::size_t i = 0; i + 1 < names.size(); ++i) text += " (or " + names[i] + ")";
  return text + " in the environment, or put <setting id=\"" + id + "\" value=\"...\"/> in " +
         settingsFile;
}

std::string MissingSecretAdvice(const SettingsStore& store, const std::string& addonId,
                                const std::string& id, const std::string& settingsFile,
                                bool terminal) {
  // The advice speaks of the setting by its label, while HowToGive uses the id, which is what the
  // settings file needs.
  const std::string what = InSentence(store.Label(id));
  // Both forms end so that the "set ..." from HowToGive completes the sentence.
  const std::string text =
      terminal ? "no " + what + " was given for " + addonId + ": type it when asked, or "
               : "no " + what + " is set for " + addonId +
                     ", and there is no terminal to ask for it at: ";
  return text + HowToGive(store, id, settingsFile);
}

// Builds a single line for all the settings, with one part after a semicolon for each id. With no
// ids only the opening statement remains.
std::string MissingSettingsAdvice(const SettingsStore& store, const std::string& addonId,
                                  const std::vector<std::string>& ids,
                                  const std::string& settingsFile) {
  std::string text =
      addonId + " asks for its settings, and there is no terminal to ask for them at";
  for (const std::string& id : ids) {
    const std::string label = store.Label(id);
    // A label "Password" for the id "pass" reads "password (pass)". When the label is the id
    // itself, it is written once and its case is left alone.
    text += "; for " + (label != id ? InSentence(label) + " (" + id + ")" : id) + ": " +
            HowToGive(store, id, settingsFile);
  }
  return text;
}

}  // namespace pvrhost
