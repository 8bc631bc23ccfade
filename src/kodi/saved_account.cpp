// SPDX-License-Identifier: GPL-2.0-or-later
#include "saved_account.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Kodi's TinyXML writes &, <, >, quotes and control characters as entities.
std::string Unescaped(const std::string& text) {
  std::string out;
  // One pass over the input, and decoded characters are not looked at again: "&amp;lt;" becomes
  // "&lt;", not "<".
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An ampersand with no semicolon anywhere after it is ordinary text.
    const std::size_t end = text[i] == '&' ? text.find(';', i) : std::string::npos;
    if (end == std::string::npos) {
      out += text[i];
      continue;
    }
    const std::string name = text.substr(i + 1, end - i - 1);
    static const std::pair<const char*, char> kNamed[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    bool known = false;
    for (const auto& [entity, c] : kNamed) {
      if (name == entity) {
        out += c;
        known = true;
      }
    }
    if (!known && name.size() > 1 && name[0] == '#') {
      const bool hex = name[1] == 'x' || name[1] == 'X';
      // For "&#x41;" the name is "#x41": two characters are skipped and 41 is read in base 16,
      // giving 65, the letter A. "&#65;" skips one and reads base 10.
      const long code = std::strtol(name.c_str() + (hex ? 2 : 1), nullptr, hex ? 16 : 10);
      // Only codes 1 to 127 fit one byte of UTF-8; others stay as written.
      if (code > 0 && code < 0x80) {
        out += static_cast<char>(code);
        known = true;
      }
    }
    if (!known) {
      // Only the ampersand is copied, so an entity inside the rejected stretch is still found:
      // "&x&lt;" gives "&x<".
      out += text[i];
      continue;
    }
    // Leaves the index on the semicolon, which the loop's increment then passes.
    i = end;
  }
  return out;
}

// The value of <setting id="ID">; none when the text has no such setting.
std::optional<std::string> Setting(const std::string& xml, const std::string& id) {
  // The closing quote belongs to the pattern, so looking for "login" does not match an id such as
  // "login2".
  const std::string open = "<setting id=\"" + id + "\"";
  const std::size_t at = xml.find(open);
  if (at == std::string::npos) return std::nullopt;
  const std::size_t tagEnd = xml.find('>', at);
  if (tagEnd == std::string::npos) return std::nullopt;
  // Such a tag has no closing partner; searching on would run into the next setting and take its
  // text as this value.
  if (xml[tagEnd - 1] == '/') return std::string();  // <setting id="login" default="true" />
  const std::size_t close = xml.find("</setting>", tagEnd);
  if (close == std::string::npos) return std::nullopt;
  return Unescaped(xml.substr(tagEnd + 1, close - tagEnd - 1));
}

}  // namespace

std::optional<SavedAccount> ParseSavedAccount(const std::string& settingsXml) {
  // A file read while Kodi writes it ends early: it is read again on the next look.
  if (settingsXml.find("</settings>") == std::string::npos) return std::nullopt;
  const std::optional<std::string> login = Setting(settingsXml, "login");
  const std::optional<std::string> password = Setting(settingsXml, "password");
  // One setting alone is enough for an account, the other being left empty; with neither there is
  // nothing to compare against the account in use.
  if (!login && !password) return std::nullopt;
  return SavedAccount{login.value_or(""), password.value_or("")};
}

std::optional<SavedAccount> ReadSavedAccount(const std::string& settingsXmlPath) {
  std::ifstream file(settingsXmlPath, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  if (!file && !file.eof()) return std::nullopt;
  return ParseSavedAccount(text.str());
}
