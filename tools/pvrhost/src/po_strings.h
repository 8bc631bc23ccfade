// SPDX-License-Identifier: GPL-2.0-or-later
// An add-on's localized strings from a gettext strings.po, keyed by the number
// in msgctxt "#NNNNN". For English the text is the msgid; elsewhere the msgstr
// when it is not empty.
#pragma once

#include <map>
#include <string>

namespace pvrhost {

using StringTable = std::map<int, std::string>;

StringTable ParsePoStrings(const std::string& text);

// The strings of `path`; empty when the file is missing.
StringTable ReadPoStrings(const std::string& path);

}  // namespace pvrhost
