// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>

namespace emulator {

// The stream address in the service's own notation: a "http/ts" scheme and
// player options after a blank, both of which a client has to strip.
std::string StreamUrlFor(int channelId, const std::string& token);

// What a client should make of StreamUrlFor(channelId, token).
std::string PlayableStreamUrlFor(int channelId, const std::string& token);

}  // namespace emulator
