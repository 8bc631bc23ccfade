// SPDX-License-Identifier: GPL-2.0-or-later
// The emulator's guide for the window Kodi asked for. Kodi takes "now" when its guide update
// runs, which the test knows only to within the seconds it waited; and whether a programme
// that crosses an edge of the window belongs to it is the add-on's choice. So: the programmes
// inside every window Kodi may have asked for are required, those overlapping any of them
// allowed, and nothing else.
#pragma once

#include <cstdint>
#include <vector>

#include "emulator/guide.h"

namespace kodi_test {

struct GuideExpectation {
  std::vector<emulator::Programme> required;
  std::vector<emulator::Programme> allowed;  // the required ones included
};

// Windows [from, from + span] with `from` somewhere in [earliestFrom, latestFrom].
GuideExpectation ExpectGuide(int channelId, int64_t earliestFrom, int64_t latestFrom, int64_t span);

}  // namespace kodi_test
