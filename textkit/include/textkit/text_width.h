// SPDX-License-Identifier: GPL-2.0-or-later
// Display width in terminal columns of text as the terminal will be shown it, that is
// after SafeForTerminal: every function here takes raw text from an add-on and measures
// or returns its safe form. Widths come from utf8proc's Unicode tables, so they do not
// depend on the locale: wide East Asian characters and emoji take two columns,
// combining marks none.
#pragma once

#include <string>

namespace textkit {

int CodePointWidth(char32_t codePoint);

// Columns of the whole text once made safe; each replaced character counts one column.
int DisplayWidth(const std::string& text);

// The safe text cut to at most `width` columns (ending in "…" when cut) and padded with
// blanks to exactly `width` columns. Never splits a character.
std::string FitToWidth(const std::string& text, int width);

// The safe text padded with blanks on the right to at least `width` columns.
std::string PadToWidth(const std::string& text, int width);

}  // namespace textkit
