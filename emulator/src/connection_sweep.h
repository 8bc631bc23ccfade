// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>

namespace emulator {

// Shuts down (without closing) every connected TCP socket of this process whose
// local port is `port`, i.e. the connections a stopped server on that port still
// holds open for keep-alive. httplib offers no way to reach them, and otherwise
// each idle one delays the stop by the whole keep-alive timeout.
void ShutDownConnectionsOnPort(int port);

// The descriptor of this process's connected TCP socket whose local port is
// `localPort` and whose peer is `peerAddress`:`peerPort`, or -1. httplib hands
// its handlers no socket; this finds the one a request came in on.
int FindConnection(int localPort, const std::string& peerAddress, int peerPort);

}  // namespace emulator
