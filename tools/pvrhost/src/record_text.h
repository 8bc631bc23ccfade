// SPDX-License-Identifier: GPL-2.0-or-later
// A text field of a host record: it need not end in a NUL within its size.
#pragma once

#include <cstring>
#include <string>

namespace pvrhost {

template <std::size_t N>
std::string FieldText(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

}  // namespace pvrhost
