// SPDX-License-Identifier: GPL-2.0-or-later
#include "guide_fetcher.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

#include "terminal.h"

namespace pvrhost {
namespace {

// Joins its threads however the scope is left.
class WorkerGroup {
 public:
  // A std::thread destroyed before it is joined ends the process, so the joining is done here,
  // also when starting a later thread throws.
  ~WorkerGroup() {
    for (std::thread& thread : threads_) thread.join();
  }
  template <typename Work>
  void Start(Work work) {
    threads_.emplace_back(std::move(work));
  }

 private:
  std::vector<std::thread> threads_;
};

}  // namespace

std::vector<GuideAnswer> FetchGuides(AddonSession& session,
                                     const std::vector<PVR_CHANNEL>& channels, time_t from,
                                     time_t to, std::size_t threads) {
  // Sized beforehand, so that each worker writes to the slot of its own channel: no lock is needed
  // and the order is kept.
  std::vector<GuideAnswer> guides(channels.size());
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::mutex failureMutex;
  std::exception_ptr failure;
  ProgressBar progress("guide", static_cast<int>(channels.size()), StderrIsTerminal());
  {
    WorkerGroup workers;
    // Never more threads than channels: 8 asked for 3 channels gives 3, 0 gives 1, and no channels
    // gives none.
    const std::size_t count = std::min(std::max<std::size_t>(threads, 1), channels.size());
    for (std::size_t w = 0; w < count; ++w) {
      workers.Start([&] {
        // The atomic increment gives each index to one worker only. After a failure no new channel
        // is begun, but calls already running finish.
        for (std::size_t i = next++; i < channels.size() && !failed; i = next++) {
          try {
            guides[i] = session.Guide(channels[i], from, to);
          } catch (...) {
            std::lock_guard<std::mutex> lock(failureMutex);
            if (!failure) failure = std::current_exception();
            failed = true;
          }
          progress.Advance();
        }
      });
    }
  }
  // Read without the mutex, since leaving the block above has joined every worker.
  if (failure) std::rethrow_exception(failure);
  return guides;
}

}  // namespace pvrhost
