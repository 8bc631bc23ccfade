// SPDX-License-Identifier: GPL-2.0-or-later
// A name resolver that never answers, for the test process and what it starts afterwards: a
// private mount namespace whose resolv.conf names a loopback address where the test reads each
// query and answers none. The add-on then resolves the service's host itself (no proxy) and
// waits as it would on a dead resolver. Needs root.
#pragma once

#include <arpa/inet.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace testsupport {

// The service's host, as the add-on asks the resolver for it.
constexpr const char* kApiHostName = "api.dunelo.tv";

// Call before the process starts the threads (or programs) that are to use it: a thread or
// program started earlier keeps the namespace it had.
// A resolver for this process alone that reads every query and answers none.
class SilentResolver {
 public:
  // Null, with the reason in `why`, when it cannot be put in place.
  static std::unique_ptr<SilentResolver> Install(int timeoutS, int attempts, std::string& why) {
    if (geteuid() != 0) {
      why = "needs root for a private mount namespace with its own resolv.conf";
      return nullptr;
    }
    // Each process its own loopback address: tests of other processes may run at once.
    const unsigned pid = static_cast<unsigned>(getpid());
    const std::string address = "127." + std::to_string(100 + ((pid >> 16) & 0x7f)) + "." +
                                std::to_string((pid >> 8) & 0xff) + "." +
                                std::to_string(pid & 0xff);
    const std::string conf = "/tmp/dunelo-silent-resolv-" + std::to_string(pid) + ".conf";
    std::ofstream(conf) << "nameserver " << address << "\noptions timeout:" << timeoutS
                        << " attempts:" << attempts << "\n";
    // Inside a chroot "/" need not be a mount point (EINVAL); the Debian 13 root's runner is a
    // namespace of its own with private propagation already.
    if (unshare(CLONE_NEWNS) != 0 ||
        (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 && errno != EINVAL) ||
        mount(conf.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0) {
      why = "no private mount namespace: " + std::string(std::strerror(errno));
      return nullptr;
    }
    std::unique_ptr<SilentResolver> resolver(new SilentResolver);
    resolver->m_socket = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(53);
    inet_pton(AF_INET, address.c_str(), &at.sin_addr);
    if (resolver->m_socket < 0 ||
        bind(resolver->m_socket, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
      why = "cannot listen on " + address + ":53";
      return nullptr;
    }
    resolver->m_reader = std::thread([r = resolver.get()] { r->Read(); });
    return resolver;
  }

  ~SilentResolver() {
    m_done.store(true);
    if (m_reader.joinable()) m_reader.join();
    if (m_socket >= 0) close(m_socket);
  }

  std::size_t Queries(const std::string& name) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_names.count(name);
  }

  // Waits, within a bound, for `count` queries for `name`.
  bool AwaitQueries(const std::string& name, std::size_t count,
                    std::chrono::seconds bound = std::chrono::seconds(10)) const {
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + bound;
    while (Queries(name) < count && Clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return Queries(name) >= count;
  }

 private:
  SilentResolver() = default;

  void Read() {
    unsigned char packet[1500];
    while (!m_done.load()) {
      pollfd ready{m_socket, POLLIN, 0};
      if (poll(&ready, 1, 100) <= 0) continue;
      const ssize_t size = recv(m_socket, packet, sizeof packet, 0);
      if (size > 12) Note(QuestionName(packet, static_cast<std::size_t>(size)));
    }
  }

  // The name a query asks for, from its labels after the 12-byte header.
  static std::string QuestionName(const unsigned char* packet, std::size_t size) {
    std::string name;
    for (std::size_t at = 12; at < size && packet[at] != 0; at += packet[at] + 1u) {
      if (!name.empty()) name += '.';
      name.append(reinterpret_cast<const char*>(packet + at + 1),
                  std::min<std::size_t>(packet[at], size - at - 1));
    }
    return name;
  }

  void Note(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_names.insert(name);
  }

  int m_socket = -1;
  std::thread m_reader;
  std::atomic<bool> m_done{false};
  mutable std::mutex m_mutex;
  std::multiset<std::string> m_names;  // guarded by m_mutex
};

}  // namespace testsupport
