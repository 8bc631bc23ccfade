// SPDX-License-Identifier: GPL-2.0-or-later
// The process-wide objects of the add-on.
#pragma once

#include "DuneloTV.h"
#include "client_gate.h"
#include "host/xbmc_addon_helper.h"
#include "host/xbmc_pvr_helper.h"
#include "stream_url_keeper.h"

extern ADDON::CHelper_libXBMC_addon* g_xbmc;
extern CHelper_libXBMC_pvr* g_pvr;
// The one service client, reached by the entry points through the calls it counts.
extern ClientGate g_duneloTV;
extern StreamUrlKeeper g_currentURL;

// The nine entry points the host resolves by name; nothing else leaves the library.
#define DUNELO_EXPORT extern "C" __attribute__((visibility("default")))
