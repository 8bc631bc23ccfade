// SPDX-License-Identifier: GPL-2.0-or-later
// Kodi's channels and groups, read through JSON-RPC and held against the expected line-up.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "expected_lineup.h"
#include "kodi_harness/kodi_session.h"
#include "kodi_harness/pvr_rpc.h"

namespace kodi_test {

struct KodiSide {
  std::vector<kodi_harness::KodiChannel> channels;  // "alltv" or "allradio"
  std::vector<std::pair<std::string, std::vector<kodi_harness::KodiChannel>>> groups;
};

struct KodiLineup {
  KodiSide tv;
  KodiSide radio;
};

// Throws kodi_harness::JsonRpcError while Kodi cannot answer.
KodiLineup ReadKodiLineup(kodi_harness::KodiSession& kodi);

// Every difference, one line each; empty when Kodi shows exactly the expected line-up (its own
// all-channels group aside).
std::vector<std::string> LineupDifferences(const KodiLineup& shown, const ExpectedLineup& expected);

// Polls until Kodi shows the expected line-up or `timeout` passes; the last differences.
std::vector<std::string> WaitForLineup(kodi_harness::KodiSession& kodi,
                                       const ExpectedLineup& expected,
                                       std::chrono::milliseconds timeout);

// The first lines of a list of differences, for a failure message.
std::string Summary(const std::vector<std::string>& differences, size_t lines = 25);

// Kodi's channel id for each of the service's ids.
std::map<int, int> KodiChannelIds(const KodiLineup& shown);

}  // namespace kodi_test
