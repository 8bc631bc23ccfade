// SPDX-License-Identifier: GPL-2.0-or-later
// A mutex whose wait ends at a deadline. std::timed_mutex would do, but its timed lock goes
// through pthread_mutex_clocklock, which ThreadSanitizer does not follow; a condition
// variable's timed wait it does.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

class DeadlineMutex {
 public:
  template <typename Clock, typename Duration>
  bool try_lock_until(const std::chrono::time_point<Clock, Duration>& deadline) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_released.wait_until(lock, deadline, [this] { return !m_held; })) return false;
    m_held = true;
    return true;
  }
  void lock() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_released.wait(lock, [this] { return !m_held; });
    m_held = true;
  }
  bool try_lock() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_held) return false;
    m_held = true;
    return true;
  }
  void unlock() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_held = false;
    }
    m_released.notify_one();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_released;
  bool m_held = false;  // guarded by m_mutex
};
