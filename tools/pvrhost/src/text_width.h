// Display width of UTF-8 text in terminal columns, independent of the locale:
// wide East Asian characters take two columns, combining marks none.
#pragma once

#include <cstddef>
#include <string>

namespace pvrhost {

int CodePointWidth(char32_t codePoint);

// Columns of the whole text; a byte that is not valid UTF-8 counts as one column.
int DisplayWidth(const std::string& text);

// The text cut to at most `width` columns (ending in "…" when cut) and padded with
// blanks to exactly `width` columns. Never splits a character.
std::string FitToWidth(const std::string& text, int width);

// Padded with blanks on the right to at least `width` columns.
std::string PadToWidth(const std::string& text, int width);

}  // namespace pvrhost
