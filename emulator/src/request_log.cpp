// SPDX-License-Identifier: GPL-2.0-or-later
#include "request_log.h"

#include <algorithm>
#include <set>

namespace emulator {

// Keeps the requests under one mutex and gives readers copies or counts. Record writes the new
// sequence number back into the caller's request, and SetAnswerBytes later uses such a number to
// find the stored copy. The observer is copied under the lock and called after its release, so a
// call may still reach an observer that has just been replaced.
void RequestLog::Record(RecordedRequest& request) {
  RequestObserver observer;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    request.sequence = ++lastSequence_;
    requests_.push_back(request);
    observer = observer_;
  }
  if (observer) {
    observer(request);
  }
}

void RequestLog::SetAnswerBytes(uint64_t sequence, size_t bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Sequences rise along the log, so the entry is found by halving.
  const auto found = std::lower_bound(
      requests_.begin(), requests_.end(), sequence,
      [](const RecordedRequest& r, uint64_t wanted) { return r.sequence < wanted; });
  // The search stops at the first sequence not below the wanted one, which is a later request if
  // the wanted one was cleared.
  if (found != requests_.end() && found->sequence == sequence) {
    found->answerBytes = bytes;
  }
}

std::vector<RecordedRequest> RequestLog::All() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

size_t RequestLog::Count(const std::string& function) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<size_t>(
      std::count_if(requests_.begin(), requests_.end(),
                    [&function](const RecordedRequest& r) { return r.function == function; }));
}

size_t RequestLog::DistinctPeers() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::set<std::string> peers;
  for (const RecordedRequest& request : requests_) {
    peers.insert(request.peer);
  }
  return peers.size();
}

void RequestLog::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  // lastSequence_ keeps counting, so a late SetAnswerBytes for a cleared request cannot match a
  // newer one.
  requests_.clear();
}

void RequestLog::SetObserver(RequestObserver observer) {
  std::lock_guard<std::mutex> lock(mutex_);
  observer_ = std::move(observer);
}

}  // namespace emulator
