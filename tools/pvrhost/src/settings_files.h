// SPDX-License-Identifier: GPL-2.0-or-later
// The two settings files of an add-on: the declarations in its own
// resources/settings.xml and the user's values in the user-data settings.xml.
#pragma once

#include <map>
#include <stdexcept>
#include <string>

namespace pvrhost {

class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class SettingType { Text, Bool, Integer, Number };

struct SettingDeclaration {
  SettingType type = SettingType::Text;
  bool hidden = false;  // option="hidden": a password
  int label = -1;       // string id, -1 when none
  std::string defaultValue;
};

using SettingDeclarations = std::map<std::string, SettingDeclaration>;

// Every <setting id=...> of the add-on's resources/settings.xml; none when the file
// is missing. Throws SettingsError when it is not well-formed.
SettingDeclarations ReadSettingDeclarations(const std::string& path);

// <settings><setting id="..." value="..."/></settings> (or the value as the element's
// text). Throws SettingsError when the file cannot be read or is not well-formed.
std::map<std::string, std::string> ReadUserSettings(const std::string& path);

}  // namespace pvrhost
