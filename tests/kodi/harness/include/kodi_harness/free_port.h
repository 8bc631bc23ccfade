// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

namespace kodi_harness {

// A TCP port on 127.0.0.1 that was free a moment ago (bound to port 0 and released).
int FreeLoopbackTcpPort();

}  // namespace kodi_harness
