// SPDX-License-Identifier: GPL-2.0-or-later
#include "units.h"

#include <cmath>
#include <cstdio>

namespace bench {
namespace {

// `format` must take exactly one double. Output beyond 63 characters is cut off, not written past
// the buffer.
std::string Printed(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Three significant digits or so, whatever the size.
std::string Scaled(double value, const char* unit) {
  // Picks two, one or no decimals by magnitude, so 5.4 prints as "5.40" and 566.2 as "566".
  const char* format = std::fabs(value) >= 100  ? "%.0f %s"
                       : std::fabs(value) >= 10 ? "%.1f %s"
                                                : "%.2f %s";
  char text[64];
  std::snprintf(text, sizeof text, format, value, unit);
  return text;
}

}  // namespace

// Steps by 1024, with the sign ignored when choosing the unit: 1536 becomes "1.50 KiB" and -1536
// "-1.50 KiB".
std::string Bytes(double bytes) {
  if (std::fabs(bytes) < 1024) {
    return Printed("%.0f B", bytes);
  }
  if (std::fabs(bytes) < 1024 * 1024) {
    return Scaled(bytes / 1024, "KiB");
  }
  return Scaled(bytes / (1024 * 1024), "MiB");
}

// Scales to the first unit whose limit lies above the value: 0.0000034 is under 1e-3, so it
// becomes "3.40 µs".
std::string Duration(double seconds) {
  if (seconds < 1e-6) {
    return Scaled(seconds * 1e9, "ns");
  }
  if (seconds < 1e-3) {
    return Scaled(seconds * 1e6, "µs");
  }
  if (seconds < 1) {
    return Scaled(seconds * 1e3, "ms");
  }
  return Scaled(seconds, "s");
}

// The precision is passed as an argument through "%.*f", and trailing zeros stay: 1.1 with two
// decimals is "1.10".
std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace bench
