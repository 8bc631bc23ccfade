// SPDX-License-Identifier: GPL-2.0-or-later
// Text that came from an add-on or the service, made fit to print: an add-on may
// hand over any bytes, and a terminal obeys the escape sequences among them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace textkit {

// One character decoded from text[pos]. A sequence that is not well-formed UTF-8
// (stray or missing continuation bytes, overlong forms, surrogates, beyond U+10FFFF)
// yields U+FFFD with valid == false and the length of its maximal ill-formed
// prefix, so that each bad sequence stands for one replacement character.
struct Utf8Char {
  char32_t codePoint;
  std::size_t length;
  bool valid;
};
Utf8Char DecodeUtf8(std::string_view text, std::size_t pos);

// What SafeForTerminal replaces: C0 and C1 controls, DEL, bidirectional overrides and
// isolates.
bool IsUnsafeForTerminal(char32_t codePoint);

bool IsValidUtf8(std::string_view text);

// Every ill-formed sequence replaced by U+FFFD; everything else as it is. For JSON,
// whose writer escapes the control characters itself.
std::string ValidUtf8(std::string_view text);

// C0 controls (tab and newline included), DEL, C1 controls and the bidirectional
// overrides and isolates replaced by U+FFFD, as is every ill-formed sequence: no escape
// sequence reaches the terminal, and a table cell stays on its line and in its order.
std::string SafeForTerminal(std::string_view text);

}  // namespace textkit
