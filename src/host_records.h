// Filling the host's fixed-width text fields.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

// Copies `text` into a zero-filled field, cut so that the field always ends in a zero byte.
template <std::size_t N>
void CopyText(char (&field)[N], const std::string& text) {
  const std::size_t length = text.size() < N - 1 ? text.size() : N - 1;
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}
