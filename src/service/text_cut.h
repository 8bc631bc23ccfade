// SPDX-License-Identifier: GPL-2.0-or-later
// Cutting texts to a byte bound without splitting a UTF-8 character.
#pragma once

#include <cstddef>
#include <string_view>

// The length of the longest prefix of `text` of at most `maxBytes` bytes that does not end
// inside a multi-byte UTF-8 sequence. Bytes that are not UTF-8 are taken as single bytes.
inline std::size_t Utf8CutLength(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text.size();
  std::size_t cut = maxBytes;
  // Step back over continuation bytes (at most three) to the lead byte of the character
  // the bound falls in; cut before it unless the character ends exactly at the bound.
  std::size_t lead = cut;
  while (lead > 0 && cut - lead < 4 && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80)
    --lead;
  if (lead == cut) return cut;  // the bound falls between characters
  const auto byte = static_cast<unsigned char>(text[lead]);
  const std::size_t width = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
  return lead + width <= cut ? cut : lead;
}
