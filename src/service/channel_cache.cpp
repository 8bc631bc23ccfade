// SPDX-License-Identifier: GPL-2.0-or-later
#include "channel_cache.h"

// Hands out a held catalogue and lets one thread at a time fetch a missing one. Held's count goes
// on to Fetch; if it has moved by then, another fetch ended meanwhile and the catalogue now held
// is returned.
ChannelCache::ChannelCache() : m_catalogue(std::make_shared<const ChannelCatalogue>()) {}

std::shared_ptr<const ChannelCatalogue> ChannelCache::Held(std::uint64_t* fetchesSeen) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_catalogue->channels.empty()) return m_catalogue;
  *fetchesSeen = m_fetches;
  return nullptr;
}

std::shared_ptr<const ChannelCatalogue> ChannelCache::Fetch(
    std::uint64_t fetchesSeen, Deadline deadline,
    const std::function<ChannelList(Deadline)>& fetch) {
  std::unique_lock<DeadlineMutex> fetchLock(m_fetchMutex, deadline);
  if (!fetchLock.owns_lock()) return std::make_shared<const ChannelCatalogue>();
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_fetches != fetchesSeen) return m_catalogue;
  }
  // m_mutex is free during the request, so Held does not wait for it.
  auto fetched = std::make_shared<const ChannelCatalogue>(fetch(deadline));
  std::lock_guard<std::mutex> lock(m_mutex);
  ++m_fetches;
  if (!fetched->channels.empty()) m_catalogue = fetched;
  return fetched;
}
