// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "emulator/service_emulator.h"

namespace emulator {

using RequestObserver = std::function<void(const RecordedRequest&)>;

// Every request in arrival order, for tests to inspect afterwards.
class RequestLog {
 public:
  // Numbers the request, stores it and tells the observer (outside the lock,
  // so the observer may call back into the emulator).
  void Record(RecordedRequest& request);
  // Fills in answerBytes of the request numbered `sequence`, unless cleared away since.
  void SetAnswerBytes(uint64_t sequence, size_t bytes);
  std::vector<RecordedRequest> All() const;
  size_t Count(const std::string& function) const;
  size_t DistinctPeers() const;
  void Clear();
  void SetObserver(RequestObserver observer);

 private:
  mutable std::mutex mutex_;
  std::vector<RecordedRequest> requests_;
  uint64_t lastSequence_ = 0;
  RequestObserver observer_;
};

}  // namespace emulator
