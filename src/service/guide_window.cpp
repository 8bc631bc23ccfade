// SPDX-License-Identifier: GPL-2.0-or-later
#include "guide_window.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "memory_return.h"
#include "service_calls.h"
#include "service_messages.h"

namespace {
constexpr std::int64_t kDaySeconds = 86400;

// A window of two weeks holds a few thousand programmes; this bounds what a hostile guide keeps.
constexpr std::size_t kMaxWindowEntries = 100000;
// The bytes a window's entries may keep, titles included. While a window is joined the call
// holds the entries kept so far, one date's answer (at most 4 MiB) with the entries read from
// it, and a host that copies what it is handed (Kodi does) holds as much again as the window:
// about 2 × 32 + 10 MiB at the peak, and the host's copy, at most 32 MiB, once the window's
// own memory has gone back. So a guide call stays within 256 MiB at its peak and leaves less
// than 64 MiB behind, however many dates the window has and whatever the service sends. Two
// weeks of the emulator's guide, as full as a real one, keep about 20 KiB.
constexpr std::size_t kMaxWindowBytes = 32 * 1024 * 1024;

// The start of the UTC date holding `t`.
std::int64_t MidnightOf(std::int64_t t) {
  return t - ((t % kDaySeconds) + kDaySeconds) % kDaySeconds;
}

// The first position whose time, as picked by `timeOf`, is greater than `bound`; else the end.
template <typename TimeOf>
std::size_t FirstAfter(const std::vector<DuneloEpgEntry>& day, std::int32_t bound, TimeOf timeOf) {
  std::size_t i = 0;
  while (i < day.size() && !(timeOf(day[i]) > bound)) ++i;
  return i;
}

// What an entry keeps in memory.
std::size_t BytesOf(const DuneloEpgEntry& entry) { return sizeof entry + entry.title.size(); }

// Which bound a run reached, if any.
enum class Cut { None, Entries, Bytes, Budget };

// What one date's answer may take of the process's budget while it is read.
constexpr std::size_t kDayAnswerHold = MemoryBudget::ReadingHold(api::kEpg.maxAnswerBytes);
// The window's entries are held twice over, for the host's copy of what it is handed.
constexpr std::size_t kHostCopies = 2;
// The window's hold grows by at least this much at a time.
constexpr std::size_t kHoldStep = 1024 * 1024;

// The window's entries as its dates' runs are joined: in order, each programme once across
// dates, within the window's bounds.
class WindowRuns {
 public:
  WindowRuns(std::vector<DuneloEpgEntry>& entries, MemoryBudget::Hold& memory)
      : m_entries(entries), m_memory(memory) {}

  // Moves the entries [from, to) of `day` to the window, but those an earlier date gave
  // already. At a bound the entries before it are kept and the rest of the run is not.
  // The date's own hold is what the window's grows from first.
  Cut Append(std::vector<DuneloEpgEntry>& day, std::size_t from, std::size_t to,
             MemoryBudget::Hold& answer) {
    for (std::size_t i = from; i < to; ++i) {
      DuneloEpgEntry& entry = day[i];
      if (TakenBefore(entry)) continue;
      if (m_entries.size() == kMaxWindowEntries) return Cut::Entries;
      const std::size_t bytes = BytesOf(entry);
      if (bytes > kMaxWindowBytes - m_bytes) return Cut::Bytes;
      if (!Room(kHostCopies * (m_bytes + bytes), answer)) return Cut::Budget;
      m_bytes += bytes;
      m_entries.push_back(std::move(entry));
    }
    return Cut::None;
  }

  std::size_t Bytes() const { return m_bytes; }

  // What this date gave counts as taken for the dates after it.
  void EndDate() {
    for (; m_earlier < m_entries.size(); ++m_earlier) {
      m_byTimes.emplace(TimesOf(m_entries[m_earlier]), m_earlier);
    }
  }

 private:
  static std::uint64_t TimesOf(const DuneloEpgEntry& entry) {
    return std::uint64_t{static_cast<std::uint32_t>(entry.startTime)} << 32 |
           static_cast<std::uint32_t>(entry.endTime);
  }

  // Whether an earlier date gave the same programme: its title, start and end.
  bool TakenBefore(const DuneloEpgEntry& entry) const {
    const auto [first, last] = m_byTimes.equal_range(TimesOf(entry));
    return std::any_of(first, last, [&](const auto& taken) {
      return m_entries[taken.second].title == entry.title;
    });
  }

  // Whether the window's hold covers `needed` bytes, after growing it if it must.
  bool Room(std::size_t needed, MemoryBudget::Hold& answer) {
    if (needed <= m_memory.Bytes()) return true;
    answer.MoveTo(m_memory, needed - m_memory.Bytes());
    if (needed <= m_memory.Bytes()) return true;
    const std::size_t missing = needed - m_memory.Bytes();
    return m_memory.Grow(std::max(missing, kHoldStep)) || m_memory.Grow(missing);
  }

  std::vector<DuneloEpgEntry>& m_entries;
  MemoryBudget::Hold& m_memory;
  std::size_t m_bytes = 0;
  std::size_t m_earlier = 0;  // the entries before it came from earlier dates
  std::unordered_multimap<std::uint64_t, std::size_t> m_byTimes;  // those, by their times
};
}  // namespace

EpgWindow::EpgWindow(EpgWindow&& other) noexcept
    : entries(std::move(other.entries)),
      failed(other.failed),
      entryBytes(std::exchange(other.entryBytes, 0)),
      memory(std::move(other.memory)) {}

EpgWindow::~EpgWindow() {
  if (entryBytes == 0) return;
  // The entries first, so that what they took is free when it is given back; the leftovers of
  // the window's last answer go back with it.
  std::vector<DuneloEpgEntry>().swap(entries);
  ReturnFreedMemory(entryBytes);
}

EpgWindow JoinGuideWindow(std::int32_t start, std::int32_t end, Deadline deadline,
                          const GuideDaySource& day, ServiceCalls& calls) {
  EpgWindow result;
  WindowRuns runs(result.entries, result.memory);
  MemoryBudget& budget = MemoryBudget::Process();
  // A date is asked by a time within it: `start` for the first, each midnight after it for
  // the others, up to the date that holds `end`. Counted in 64 bits, so that the last date of
  // the 32-bit range (January 2038) ends the loop rather than wrap it around.
  for (std::int64_t dayTime = start; dayTime < end; dayTime = MidnightOf(dayTime) + kDaySeconds) {
    // Room for the date's answer: the first date waits for it within the call's time; a later
    // one that finds none ends the window where it is, so that no call waits while it holds
    // part of the budget and all calls holding some go on.
    MemoryBudget::Hold answerHold =
        dayTime == start
            ? budget.Take(kDayAnswerHold, deadline, [&calls] { return calls.Cancelled(); })
            : budget.TryTake(kDayAnswerHold);
    if (answerHold.Bytes() == 0) {
      if (!calls.Cancelled())
        calls.Report(LogLevel::Error, messages::BudgetCut(api::kEpg.name, "guide window",
                                                          MemoryBudget::kProcessBytes));
      result.failed = dayTime == start;
      break;
    }
    // Nothing also for a time without a calendar date, which so ends the window too.
    std::optional<std::vector<DuneloEpgEntry>> fetched = day(static_cast<std::int32_t>(dayTime));
    if (!fetched) {
      result.failed = dayTime == start;
      break;
    }
    std::vector<DuneloEpgEntry>& entries = *fetched;
    if (entries.empty()) break;
    const std::size_t runStart =
        FirstAfter(entries, start, [](const DuneloEpgEntry& e) { return e.startTime; });
    const std::size_t runEnd =
        FirstAfter(entries, end, [](const DuneloEpgEntry& e) { return e.endTime; });
    // A run that ends before it starts (a window inside one programme, an unsorted day)
    // contributes nothing.
    const Cut cut =
        runStart < runEnd ? runs.Append(entries, runStart, runEnd, answerHold) : Cut::None;
    if (cut == Cut::Entries) {
      calls.Report(LogLevel::Error,
                   messages::ListCut(api::kEpg.name, "guide window", kMaxWindowEntries));
      break;
    }
    if (cut == Cut::Budget) {
      calls.Report(LogLevel::Error, messages::BudgetCut(api::kEpg.name, "guide window",
                                                        MemoryBudget::kProcessBytes));
      break;
    }
    if (cut == Cut::Bytes) {
      calls.Report(LogLevel::Error,
                   messages::ListTooLarge(api::kEpg.name, "guide window", kMaxWindowBytes));
      break;
    }
    runs.EndDate();
  }
  result.entryBytes = runs.Bytes();
  return result;
}
