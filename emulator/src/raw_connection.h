// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "stop_signal.h"

namespace emulator {

// The connection one request came in on, written to directly for answers that
// httplib cannot write: header lines without end, trailers, a status line sent
// a little at a time. httplib then writes its own answer after the handler
// returns, so the connection is shut down when this goes away: that write
// fails and httplib closes the connection.
class RawConnection {
 public:
  RawConnection(int localPort, const std::string& peerAddress, int peerPort,
                const StopSignal& stop);
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  // Sends all of `data`; false once the client is gone or the stop signal is raised.
  bool Send(std::string_view data);
  bool Stopped() const;

 private:
  int fd_;  // owned by httplib, which keeps it open while the handler runs
  const StopSignal& stop_;
};

}  // namespace emulator
