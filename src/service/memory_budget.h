// SPDX-License-Identifier: GPL-2.0-or-later
// What the answers and entries of every call of the process may hold at once: each call is
// bounded on its own, but many host threads at once (and several clients in one process)
// would add up their bounds. A call takes a hold on the budget before it asks for an answer
// and keeps what its entries need until the host has them.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>

class MemoryBudget {
 public:
  // The process's one budget: with what a host process holds of its own, the add-on's calls
  // stay within 256 MiB at the peak.
  static MemoryBudget& Process();
  static constexpr std::size_t kProcessBytes = 128u * 1024u * 1024u;
  // What reading one answer of at most `maxAnswerBytes` takes while it is read: the answer
  // and what is read from it.
  static constexpr std::size_t ReadingHold(std::size_t maxAnswerBytes) {
    return maxAnswerBytes * 5 / 2;
  }

  explicit MemoryBudget(std::size_t bytes) : m_total(bytes) {}
  MemoryBudget(const MemoryBudget&) = delete;
  MemoryBudget& operator=(const MemoryBudget&) = delete;

  // Part of the budget, given back when the hold goes.
  class Hold {
   public:
    Hold() = default;
    Hold(Hold&& other) noexcept;
    Hold& operator=(Hold&& other) noexcept;
    ~Hold() { Release(); }
    std::size_t Bytes() const { return m_bytes; }
    // Takes `bytes` more at once, or nothing when there is no room for them.
    bool Grow(std::size_t bytes);
    // Keeps `bytes` of the hold and gives the rest back.
    void ShrinkTo(std::size_t bytes);
    void Release();
    // Hands `bytes` of this hold (at most what it has) to `other`, of the same budget.
    void MoveTo(Hold& other, std::size_t bytes);

   private:
    friend class MemoryBudget;
    MemoryBudget* m_budget = nullptr;
    std::size_t m_bytes = 0;
  };

  // Waits for room for `bytes` until `deadline`, or until `abandoned` says nobody waits any
  // more; an empty hold (Bytes() == 0) when none came.
  Hold Take(std::size_t bytes, std::chrono::steady_clock::time_point deadline,
            const std::function<bool()>& abandoned);
  // The same without waiting.
  Hold TryTake(std::size_t bytes);
  std::size_t InUse() const;

 private:
  bool TakeLocked(std::size_t bytes);
  void Give(std::size_t bytes);

  const std::size_t m_total;
  mutable std::mutex m_mutex;
  std::condition_variable m_freed;
  std::size_t m_used = 0;  // guarded by m_mutex
};
