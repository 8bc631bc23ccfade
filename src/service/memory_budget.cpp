// SPDX-License-Identifier: GPL-2.0-or-later
#include "memory_budget.h"

#include <algorithm>
#include <utility>

namespace {
// How often a waiting call looks whether it was abandoned.
constexpr std::chrono::milliseconds kAbandonCheck{50};
}  // namespace

MemoryBudget& MemoryBudget::Process() {
  static MemoryBudget budget(kProcessBytes);
  return budget;
}

MemoryBudget::Hold::Hold(Hold&& other) noexcept
    : m_budget(std::exchange(other.m_budget, nullptr)), m_bytes(std::exchange(other.m_bytes, 0)) {}

MemoryBudget::Hold& MemoryBudget::Hold::operator=(Hold&& other) noexcept {
  if (this != &other) {
    Release();
    m_budget = std::exchange(other.m_budget, nullptr);
    m_bytes = std::exchange(other.m_bytes, 0);
  }
  return *this;
}

bool MemoryBudget::Hold::Grow(std::size_t bytes) {
  if (!m_budget) m_budget = &Process();
  std::lock_guard<std::mutex> lock(m_budget->m_mutex);
  if (!m_budget->TakeLocked(bytes)) return false;
  m_bytes += bytes;
  return true;
}

void MemoryBudget::Hold::ShrinkTo(std::size_t bytes) {
  if (!m_budget || bytes >= m_bytes) return;
  m_budget->Give(m_bytes - bytes);
  m_bytes = bytes;
}

void MemoryBudget::Hold::MoveTo(Hold& other, std::size_t bytes) {
  bytes = std::min(bytes, m_bytes);
  if (!other.m_budget) other.m_budget = m_budget;
  m_bytes -= bytes;
  other.m_bytes += bytes;
}

void MemoryBudget::Hold::Release() {
  if (m_budget && m_bytes > 0) m_budget->Give(m_bytes);
  m_bytes = 0;
}

bool MemoryBudget::TakeLocked(std::size_t bytes) {
  if (bytes > m_total - m_used) return false;
  m_used += bytes;
  return true;
}

void MemoryBudget::Give(std::size_t bytes) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_used -= bytes;
  }
  m_freed.notify_all();
}

MemoryBudget::Hold MemoryBudget::Take(std::size_t bytes,
                                      std::chrono::steady_clock::time_point deadline,
                                      const std::function<bool()>& abandoned) {
  Hold hold;
  hold.m_budget = this;
  std::unique_lock<std::mutex> lock(m_mutex);
  while (!TakeLocked(bytes)) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline || abandoned()) return hold;
    m_freed.wait_until(lock, std::min(deadline, now + kAbandonCheck));
  }
  hold.m_bytes = bytes;
  return hold;
}

MemoryBudget::Hold MemoryBudget::TryTake(std::size_t bytes) {
  Hold hold;
  hold.m_budget = this;
  std::lock_guard<std::mutex> lock(m_mutex);
  if (TakeLocked(bytes)) hold.m_bytes = bytes;
  return hold;
}

std::size_t MemoryBudget::InUse() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_used;
}
