// SPDX-License-Identifier: GPL-2.0-or-later
// The channel catalogue as the client keeps it: filled by the first fetch that gives a
// channel and kept for the session. Threads that ask at the same moment share one request.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "channel_catalogue.h"
#include "deadline_mutex.h"
#include "http_types.h"

class ChannelCache {
 public:
  ChannelCache();

  // The catalogue held; null while none holds a channel, with the count of fetches so far.
  std::shared_ptr<const ChannelCatalogue> Held(std::uint64_t* fetchesSeen);
  // The catalogue that `fetch` gives within `deadline`. Whoever waited here while another
  // thread fetched (since `fetchesSeen`) takes that fetch's outcome, even an empty one.
  std::shared_ptr<const ChannelCatalogue> Fetch(std::uint64_t fetchesSeen, Deadline deadline,
                                                const std::function<ChannelList(Deadline)>& fetch);

 private:
  std::mutex m_mutex;
  std::shared_ptr<const ChannelCatalogue> m_catalogue;  // guarded by m_mutex
  std::uint64_t m_fetches = 0;                          // guarded by m_mutex
  DeadlineMutex m_fetchMutex;                           // one channel list request at a time
};
