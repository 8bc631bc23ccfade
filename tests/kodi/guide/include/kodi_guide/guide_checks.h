// SPDX-License-Identifier: GPL-2.0-or-later
// A channel's broadcasts in Kodi held against the emulator's guide.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "kodi_guide/expected_guide.h"
#include "kodi_harness/kodi_session.h"
#include "kodi_harness/pvr_rpc.h"

namespace kodi_test {

// Every difference, one line each; empty when the broadcasts are each an allowed programme
// exactly (title, start, end), none twice, and every required one is there.
std::vector<std::string> GuideDifferences(const std::vector<kodi_harness::KodiBroadcast>& shown,
                                          const GuideExpectation& expected);

// What is wrong with a channel's broadcasts, one line each; empty when nothing is.
using GuideJudge =
    std::function<std::vector<std::string>(const std::vector<kodi_harness::KodiBroadcast>&)>;

// Polls the channel's broadcasts until `judge` finds nothing wrong or `timeout` passes; the
// last differences.
std::vector<std::string> WaitForGuide(kodi_harness::KodiSession& kodi, int kodiChannelId,
                                      const GuideJudge& judge, std::chrono::milliseconds timeout);

}  // namespace kodi_test
