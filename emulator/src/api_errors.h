// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

namespace emulator {

// Error codes of the service's error envelope.
inline constexpr int kErrorUnknownFunction = 1;
inline constexpr int kErrorSessionExpired = 11;
inline constexpr int kErrorWrongCredentials = 12;
inline constexpr int kErrorChannelNotFound = 13;

}  // namespace emulator
