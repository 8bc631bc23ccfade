// SPDX-License-Identifier: GPL-2.0-or-later
#include "textkit/text_width.h"

#include <utf8proc.h>

#include "textkit/safe_text.h"

namespace textkit {
namespace {

// Width of text that is already safe, hence valid UTF-8 without controls.
int SafeWidth(const std::string& safe) {
  int width = 0;
  for (std::size_t pos = 0; pos < safe.size();) {
    const Utf8Char c = DecodeUtf8(safe, pos);
    width += CodePointWidth(c.codePoint);
    pos += c.length;
  }
  return width;
}

std::string PadSafe(const std::string& safe, int width) {
  // Text wider than the goal comes back whole; shortening is left to FitToWidth.
  const int missing = width - SafeWidth(safe);
  return missing > 0 ? safe + std::string(static_cast<std::size_t>(missing), ' ') : safe;
}

}  // namespace

int CodePointWidth(char32_t c) {
  // A control character would be shown as U+FFFD.
  if (IsUnsafeForTerminal(c)) return 1;
  return utf8proc_charwidth(static_cast<utf8proc_int32_t>(c));
}

// SafeForTerminal leaves its own output unchanged, so cells that TextTable has already cleaned
// measure the same here.
int DisplayWidth(const std::string& text) { return SafeWidth(SafeForTerminal(text)); }

std::string FitToWidth(const std::string& text, int width) {
  if (width <= 0) return std::string();
  const std::string safe = SafeForTerminal(text);
  if (SafeWidth(safe) <= width) return PadSafe(safe, width);
  static const std::string kEllipsis = "\xE2\x80\xA6";  // "…", one column
  std::string cut;
  int used = 0;
  for (std::size_t pos = 0; pos < safe.size();) {
    const Utf8Char c = DecodeUtf8(safe, pos);
    const int w = CodePointWidth(c.codePoint);
    // One column stays free for the ellipsis, and a wide character that does not fit is left out
    // whole. Three wide characters at width 4: the first brings used to 2, the second would make
    // 4, more than 3. The cut text and the ellipsis take 3 columns, and PadSafe adds a blank.
    if (used + w > width - 1) break;
    cut.append(safe, pos, c.length);
    used += w;
    pos += c.length;
  }
  return PadSafe(cut + kEllipsis, width);
}

std::string PadToWidth(const std::string& text, int width) {
  return PadSafe(SafeForTerminal(text), width);
}

}  // namespace textkit
