// SPDX-License-Identifier: GPL-2.0-or-later
#include "raw_connection.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include "connection_sweep.h"

namespace emulator {
namespace {

// How often a client that takes nothing is checked for a stop.
constexpr int kPollMilliseconds = 20;

}  // namespace

// Looks up the socket of a request by its ports and peer address, and writes to it in short waits
// so that a stop is noticed. The stop signal is held by reference and must outlive this object.
// With a negative descriptor, Send fails and the destructor does nothing.
RawConnection::RawConnection(int localPort, const std::string& peerAddress, int peerPort,
                             const StopSignal& stop)
    : fd_(FindConnection(localPort, peerAddress, peerPort)), stop_(stop) {}

RawConnection::~RawConnection() {
  if (fd_ >= 0) {
    shutdown(fd_, SHUT_RDWR);
  }
}

bool RawConnection::Stopped() const { return stop_.Raised(); }

bool RawConnection::Send(std::string_view data) {
  if (fd_ < 0) {
    return false;
  }
  while (!data.empty()) {
    if (stop_.Raised()) {
      return false;
    }
    pollfd ready{fd_, POLLOUT, 0};
    const int polled = poll(&ready, 1, kPollMilliseconds);
    if (polled < 0 && errno != EINTR) {
      return false;
    }
    // A timeout or an interrupted wait goes back to the stop check.
    if (polled <= 0) {
      continue;
    }
    if ((ready.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
      return false;
    }
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of SIGPIPE;
    // MSG_DONTWAIT keeps a full buffer from blocking past the stop check.
    const ssize_t sent = send(fd_, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
        continue;
      }
      return false;
    }
    data.remove_prefix(static_cast<size_t>(sent));
  }
  return true;
}

}  // namespace emulator
