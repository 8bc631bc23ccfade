// SPDX-License-Identifier: GPL-2.0-or-later
// The units the report prints its figures in.
#pragma once

#include <string>

namespace bench {

std::string Bytes(double bytes);       // "566 KiB", "5.4 MiB"
std::string Duration(double seconds);  // "812 ns", "3.4 µs", "17.1 ms", "1.75 s"
std::string Fixed(double value, int decimals);

}  // namespace bench
