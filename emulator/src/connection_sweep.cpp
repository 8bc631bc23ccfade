// SPDX-License-Identifier: GPL-2.0-or-later
#include "connection_sweep.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace emulator {
namespace {

// Finds sockets of this process by walking /proc/self/fd and asking the kernel about each
// descriptor. Both public functions compare the local port first and then look at the peer; one
// shuts down every match, the other stops at the first. If the directory can't be opened the walk
// visits nothing, so the sweep does nothing and the search answers -1.
struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

// In host byte order. Files and pipes fail getsockname and give -1, which matches no request
// because both callers turn away ports of 0 and below.
int LocalPort(int fd) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return -1;
  }
  if (address.ss_family == AF_INET) {
    return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
  }
  if (address.ss_family == AF_INET6) {
    return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
  }
  return -1;
}

// The peer's numeric address and port, or false when `fd` is no connected TCP stream.
bool PeerOf(int fd, std::string* address, int* port) {
  int type = 0;
  int listening = 0;
  socklen_t length = sizeof type;
  if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_STREAM) {
    return false;
  }
  // getsockopt overwrites the length, so it is set again before each call. A listening socket
  // shares its local port with the connections accepted from it and is ruled out here.
  length = sizeof listening;
  if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &length) != 0 || listening) {
    return false;
  }
  sockaddr_storage peer{};
  socklen_t peerLength = sizeof peer;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0) {
    return false;
  }
  char text[INET6_ADDRSTRLEN] = "";
  if (peer.ss_family == AF_INET) {
    const auto& in = reinterpret_cast<const sockaddr_in&>(peer);
    inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
    *port = ntohs(in.sin_port);
  } else if (peer.ss_family == AF_INET6) {
    const auto& in6 = reinterpret_cast<const sockaddr_in6&>(peer);
    inet_ntop(AF_INET6, &in6.sin6_addr, text, sizeof text);
    *port = ntohs(in6.sin6_port);
  } else {
    return false;
  }
  *address = text;
  return true;
}

// Calls `visit` with each open descriptor of this process but the listing's own,
// until it returns true.
void ForEachDescriptor(const std::function<bool(int)>& visit) {
  const std::unique_ptr<DIR, DirCloser> dir(opendir("/proc/self/fd"));
  if (!dir) {
    return;
  }
  // The listing holds a descriptor of its own, which closes with `dir` and must not be taken for
  // one of the process's others.
  const int ownFd = dirfd(dir.get());
  while (const dirent* entry = readdir(dir.get())) {
    char* end = nullptr;
    const long fd = std::strtol(entry->d_name, &end, 10);
    // "." and ".." contain no leading digits and are skipped here.
    if (end == entry->d_name || *end != '\0' || fd == ownFd) {
      continue;
    }
    if (visit(static_cast<int>(fd))) {
      return;
    }
  }
}

}  // namespace

void ShutDownConnectionsOnPort(int port) {
  if (port <= 0) {
    return;
  }
  ForEachDescriptor([port](int fd) {
    std::string address;
    int peerPort = 0;
    if (LocalPort(fd) == port && PeerOf(fd, &address, &peerPort)) {
      // The descriptor still belongs to whoever opened it; closing it here would let its number be
      // reused under that owner.
      shutdown(fd, SHUT_RDWR);
    }
    return false;
  });
}

int FindConnection(int localPort, const std::string& peerAddress, int peerPort) {
  int found = -1;
  if (localPort <= 0) {
    return found;
  }
  ForEachDescriptor([&](int fd) {
    std::string address;
    int port = 0;
    if (LocalPort(fd) == localPort && PeerOf(fd, &address, &port) && port == peerPort &&
        address == peerAddress) {
      // Passed on without duplication, so the number is good only while its owner keeps the
      // connection open.
      found = fd;
      return true;
    }
    return false;
  });
  return found;
}

}  // namespace emulator
