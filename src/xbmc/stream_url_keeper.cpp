// SPDX-License-Identifier: GPL-2.0-or-later
#include "stream_url_keeper.h"

// Stores the URL in a ring of eight slots owned by the calling thread and returns a pointer into
// it. The text lasts until that thread's eighth later call reuses the slot or the thread's entry
// is evicted.
const char* StreamUrlKeeper::Keep(std::string url) {
  const std::thread::id caller = std::this_thread::get_id();
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_threads.find(caller) == m_threads.end() && m_threads.size() >= kThreads)
    ForgetLeastRecentThread();
  ThreadUrls& mine = m_threads[caller];
  mine.lastUse = ++m_uses;
  std::string& slot = mine.urls[mine.next];
  mine.next = (mine.next + 1) % kKeptPerThread;
  slot = std::move(url);
  return slot.c_str();
}

void StreamUrlKeeper::ForgetLeastRecentThread() {
  auto oldest = m_threads.begin();
  for (auto it = m_threads.begin(); it != m_threads.end(); ++it)
    if (it->second.lastUse < oldest->second.lastUse) oldest = it;
  m_threads.erase(oldest);
}
