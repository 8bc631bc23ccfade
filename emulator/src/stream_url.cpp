// SPDX-License-Identifier: GPL-2.0-or-later
#include "emulator/stream_url.h"

namespace emulator {
namespace {

// Gives the same stream address in two forms built on one shared tail: with an "http/ts" scheme
// and trailing options, or as a plain http URL.
std::string StreamLocation(int channelId, const std::string& token) {
  return "://stream.dunelo.tv/live/" + std::to_string(channelId) + ".ts?token=" + token;
}

}  // namespace

std::string StreamUrlFor(int channelId, const std::string& token) {
  return "http/ts" + StreamLocation(channelId, token) + " :http-caching=1200 :no-dvb";
}

std::string PlayableStreamUrlFor(int channelId, const std::string& token) {
  return "http" + StreamLocation(channelId, token);
}

}  // namespace emulator
