// SPDX-License-Identifier: GPL-2.0-or-later
// Filling the host's fixed-width text fields.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "text_cut.h"

// Copies `text` into a zero-filled field, cut so that the field always ends in a zero byte and
// no character is split.
template <std::size_t N>
void CopyText(char (&field)[N], std::string_view text) {
  const std::size_t length = Utf8CutLength(text, N - 1);
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

// The same for `prefix` followed by the decimal text of `number`, as "%s%d" would print it.
template <std::size_t N>
void CopyNumberedText(char (&field)[N], std::string_view prefix, int number) {
  static_assert(N > 12, "room for any int");
  const std::size_t prefixLength = prefix.size() < N - 12 ? prefix.size() : N - 12;
  std::memcpy(field, prefix.data(), prefixLength);
  *std::to_chars(field + prefixLength, field + N - 1, number).ptr = '\0';
}
