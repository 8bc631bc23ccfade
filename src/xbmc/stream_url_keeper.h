// SPDX-License-Identifier: GPL-2.0-or-later
// The stream URLs handed to the host. The host reads a returned URL after the call has
// returned, while its other threads go on asking for more, so a text is never overwritten by
// another thread's call: each calling thread has its own last few URLs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

class StreamUrlKeeper {
 public:
  // A returned text stays valid while its thread makes this many more calls minus one...
  static constexpr std::size_t kKeptPerThread = 8;
  // ...unless this many other threads have called since (the oldest thread's URLs go then).
  static constexpr std::size_t kThreads = 64;

  const char* Keep(std::string url);

 private:
  struct ThreadUrls {
    std::array<std::string, kKeptPerThread> urls;
    std::size_t next = 0;
    std::uint64_t lastUse = 0;
  };
  void ForgetLeastRecentThread();

  std::mutex m_mutex;
  // Node-based: a thread's texts never move when other threads come and go.
  std::unordered_map<std::thread::id, ThreadUrls> m_threads;  // guarded by m_mutex
  std::uint64_t m_uses = 0;                                   // guarded by m_mutex
};
