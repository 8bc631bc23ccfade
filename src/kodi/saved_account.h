// SPDX-License-Identifier: GPL-2.0-or-later
// The Dunelo.TV account as Kodi saved it in the add-on's settings.xml. Kodi hands saved settings
// only to the add-on object its settings dialog was opened on, which is not the running one when
// the dialog was opened before the add-on was enabled: the file is what both have in common.
#pragma once

#include <optional>
#include <string>

struct SavedAccount {
  std::string login;
  std::string password;
  bool operator==(const SavedAccount& other) const {
    return login == other.login && password == other.password;
  }
  bool operator!=(const SavedAccount& other) const { return !(*this == other); }
};

// The account in Kodi's settings.xml text ("<settings version="2"><setting id="login">..."), a
// setting Kodi marks as its default being empty; none when the text holds neither setting or
// ends before its closing tag.
std::optional<SavedAccount> ParseSavedAccount(const std::string& settingsXml);
// The same from the file; none when it cannot be read.
std::optional<SavedAccount> ReadSavedAccount(const std::string& settingsXmlPath);
