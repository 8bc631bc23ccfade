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

// Kodi's guide window as a test knows it: it starts somewhere in [earliestFrom, latestFrom]
// and lasts `span` seconds.
struct GuideWindowRange {
  int64_t earliestFrom = 0;
  int64_t latestFrom = 0;
  int64_t span = 0;
};

struct GuideExpectation {
  std::vector<emulator::Programme> required;
  std::vector<emulator::Programme> allowed;  // the required ones included
};

GuideExpectation ExpectGuide(int channelId, const GuideWindowRange& range);

}  // namespace kodi_test
