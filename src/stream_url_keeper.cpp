/*
 * Keeps handed-out URL texts alive in a ring of slots under one mutex, each store replacing the
 * oldest.
 */
#include "stream_url_keeper.h"

const char* StreamUrlKeeper::Keep(std::string url) {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::string& slot = m_urls[m_next];
  m_next = (m_next + 1) % kKept;
  slot = std::move(url);
  return slot.c_str();
}

std::string StreamUrlKeeper::Last() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  // With m_next at 0 this reads slot 255, so the subtraction stays in range.
  return m_urls[(m_next + kKept - 1) % kKept];
}
