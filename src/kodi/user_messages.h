// SPDX-License-Identifier: GPL-2.0-or-later
// What the user is told, in Kodi's language: the texts are the add-on's strings.po entries,
// so that they can be translated; the log lines stay English.
#pragma once

#include <string>

#include "session_keeper.h"

namespace user_messages {

// The words that go with a state of the session; empty for one that needs none.
std::string ForState(SessionKeeper::State state, const std::string& serviceWords);

// Why a channel does not play: the service cannot be reached, or has no stream for it.
std::string CannotPlay(bool serviceReached);

}  // namespace user_messages
