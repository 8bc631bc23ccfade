// SPDX-License-Identifier: GPL-2.0-or-later
// Whether Kodi holds a channel's whole guide, judged from what the add-on asked the service
// and what the service holds for the window, never from the clock's date: at some hours the
// window's last date gives nothing but the programme that runs past its end, which the add-on
// leaves out.
#pragma once

#include <string>
#include <vector>

#include "emulator/service_emulator.h"
#include "kodi_guide/expected_guide.h"
#include "kodi_harness/pvr_rpc.h"

namespace kodi_test {

// The day codes ("DDMMYY") of the epg requests about channel `channelId`, in arrival order.
std::vector<std::string> DaysAsked(const std::vector<emulator::RecordedRequest>& requests,
                                   int channelId);

// One line per difference; empty when the add-on asked, once each, every date that any window
// of `range` touches, and none that no window touches.
std::vector<std::string> AskedDateDifferences(const GuideWindowRange& range,
                                              const std::vector<std::string>& daysAsked);

// The broadcasts Kodi holds against the emulator's guide for `range`; "no broadcasts" while
// Kodi holds none.
std::vector<std::string> BroadcastDifferences(
    int channelId, const GuideWindowRange& range,
    const std::vector<kodi_harness::KodiBroadcast>& shown);

// The dates asked, then the broadcasts: empty once the channel's guide is complete and right.
std::vector<std::string> GuideCompletionDifferences(
    int channelId, const GuideWindowRange& range, const std::vector<std::string>& daysAsked,
    const std::vector<kodi_harness::KodiBroadcast>& shown);

}  // namespace kodi_test
