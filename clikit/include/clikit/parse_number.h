// SPDX-License-Identifier: GPL-2.0-or-later
// A number of the command line, read whole in decimal and checked against its range.
#pragma once

#include <charconv>
#include <string>
#include <system_error>
#include <type_traits>

#include "clikit/usage_error.h"

namespace clikit {

// `Number` holds the whole range asked for on every platform: a channel id reaches UINT_MAX,
// past a 32-bit long. No blanks, no '+', nothing after the digits.
template <typename Number>
Number ParseNumber(const std::string& option, const std::string& text, Number low, Number high) {
  static_assert(std::is_integral_v<Number> && !std::is_same_v<Number, bool>);
  Number value{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end || value < low || value > high) {
    throw UsageError(option + " needs a number from " + std::to_string(low) + " to " +
                     std::to_string(high) + ", not '" + text + "'");
  }
  return value;
}

}  // namespace clikit
