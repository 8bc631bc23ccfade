// SPDX-License-Identifier: GPL-2.0-or-later
// The checks a Kodi with a working service runs: the line-up, the guide of a few channels
// and playing a channel, each against what the emulator serves.
#pragma once

#include <cstdint>
#include <map>

#include "expected_lineup.h"
#include "kodi_addon_fixture.h"

namespace kodi_test {

class KodiLineupTest : public KodiAddonTest {
 protected:
  // Enables the add-on and waits until Kodi shows exactly the service's line-up.
  void EnableAndCheckLineup();
  // Waits for the guide of each sample channel and checks it against the emulator's.
  void CheckGuides();
  // Plays the first sample channel: the add-on asks for its URL and Kodi opens the rewritten one.
  void CheckPlayback();
  // Kodi shows exactly the service's line-up within `timeout`.
  void ExpectLineupWithin(std::chrono::milliseconds timeout, const std::string& when);

  ExpectedLineup expected;
  std::map<int, int> kodiIds;  // the service's channel id -> Kodi's
  int64_t enabledAt = 0;
};

}  // namespace kodi_test
