#pragma once

namespace emulator {

// Shuts down (without closing) every connected TCP socket of this process whose
// local port is `port`, i.e. the connections a stopped server on that port still
// holds open for keep-alive. httplib offers no way to reach them, and otherwise
// each idle one delays the stop by the whole keep-alive timeout.
void ShutDownConnectionsOnPort(int port);

}  // namespace emulator
