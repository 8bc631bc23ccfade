// SPDX-License-Identifier: GPL-2.0-or-later
// A guide entry as a JSON record: times as epoch seconds and in local time, and every
// other field of the add-on's record. The genre text only when the genre type says
// to use it (XBMC's EPG_GENRE_USE_STRING); else the type and subtype name the genre.
#pragma once

#include <json/value.h>

#include "transfer_sink.h"

namespace pvrhost {

// The genre type that tells the host to show strGenreDescription instead.
inline constexpr int kGenreUseString = 0x100;

Json::Value ProgrammeRecord(unsigned int channelId, const Programme& programme);

}  // namespace pvrhost
