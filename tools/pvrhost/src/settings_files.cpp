// SPDX-License-Identifier: GPL-2.0-or-later
#include "settings_files.h"

#include <sys/stat.h>

#include <cstdlib>

#include "xml_reader.h"

namespace pvrhost {
namespace {

// Reads two kinds of XML file with the same root element: the settings an add-on declares and the
// values a user has given. Both readers go through ReadSettingsXml, which turns XML errors into
// SettingsError, so callers have one type to catch. Both skip settings without an id, and if an id
// occurs twice the later one wins.
XmlElement ReadSettingsXml(const std::string& path) {
  try {
    XmlElement root = ReadXmlFile(path);
    if (root.name != "settings") throw SettingsError(path + ": the root element is not <settings>");
    return root;
  } catch (const XmlError& error) {
    throw SettingsError(error.what());
  }
}

// A type not listed here counts as text, so a hidden setting of an unfamiliar type is treated as a
// secret by MissingSecrets.
SettingType TypeNamed(const std::string& type) {
  if (type == "bool") return SettingType::Bool;
  if (type == "number" || type == "enum" || type == "labelenum" || type == "integer")
    return SettingType::Integer;
  if (type == "slider") return SettingType::Number;
  return SettingType::Text;
}

}  // namespace

SettingDeclarations ReadSettingDeclarations(const std::string& path) {
  SettingDeclarations declarations;
  struct stat info;
  // An add-on without a declarations file simply declares nothing; only a file that exists but
  // cannot be read is an error.
  if (stat(path.c_str(), &info) != 0) return declarations;
  const XmlElement root = ReadSettingsXml(path);
  // Searches at any depth, so settings grouped inside other elements are found. ReadUserSettings
  // looks only directly below the root.
  for (const XmlElement* setting : root.Descendants("setting")) {
    const auto id = setting->Attribute("id");
    if (!id || id->empty()) continue;  // separators and labels carry no value
    SettingDeclaration declaration;
    declaration.type = TypeNamed(setting->Attribute("type").value_or("text"));
    // The attribute may hold more than this one word, so it is searched rather than compared.
    declaration.hidden =
        setting->Attribute("option").value_or("").find("hidden") != std::string::npos;
    const std::string label = setting->Attribute("label").value_or("");
    char* end = nullptr;
    const long number = std::strtol(label.c_str(), &end, 10);
    // A label counts only if it is a number throughout: "30001" is taken, while a plain word
    // leaves the declaration's label at its default.
    if (!label.empty() && end != nullptr && *end == '\0')
      declaration.label = static_cast<int>(number);
    declaration.defaultValue = setting->Attribute("default").value_or("");
    declarations[*id] = declaration;
  }
  return declarations;
}

std::map<std::string, std::string> ReadUserSettings(const std::string& path) {
  std::map<std::string, std::string> values;
  const XmlElement root = ReadSettingsXml(path);
  for (const XmlElement* setting : root.Children("setting")) {
    const auto id = setting->Attribute("id");
    if (!id || id->empty()) continue;
    // The value attribute wins even when it is empty; the element's text is used only when the
    // attribute is absent.
    values[*id] = setting->Attribute("value").value_or(setting->text);
  }
  return values;
}

}  // namespace pvrhost
