// SPDX-License-Identifier: GPL-2.0-or-later
// A channel's broadcasts in Kodi held against the emulator's guide.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "expected_guide.h"
#include "kodi_harness/kodi_session.h"
#include "kodi_harness/pvr_rpc.h"

namespace kodi_test {

// Every difference, one line each; empty when the broadcasts are each an allowed programme
// exactly (title, start, end), none twice, and every required one is there.
std::vector<std::string> GuideDifferences(const std::vector<kodi_harness::KodiBroadcast>& shown,
                                          const GuideExpectation& expected);

// Polls the channel's broadcasts until they match or `timeout` passes; the last differences.
std::vector<std::string> WaitForGuide(kodi_harness::KodiSession& kodi, int kodiChannelId,
                                      const GuideExpectation& expected,
                                      std::chrono::milliseconds timeout);

}  // namespace kodi_test
