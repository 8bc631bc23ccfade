// The channel catalogue: one "channel_list" request, kept for the rest of the session.
#include "DuneloTV.h"
#include "answer_readers.h"

ChannelList DuneloTV::FetchChannelList() {
  const ApiAnswer answer = CallApi("channel_list", {});
  return answer.parsed ? answers::ReadChannelList(answer.root) : ChannelList();
}

std::shared_ptr<const ChannelList> DuneloTV::GetChannelList() {
  std::uint64_t fetchesSeen = 0;
  {
    std::lock_guard<std::mutex> lock(m_channelsMutex);
    if (!m_channels->empty()) return m_channels;
    fetchesSeen = m_channelFetches;
  }
  // Threads that ask at the same moment share one request: whoever waited here while
  // another fetched takes that fetch's outcome, even an empty one.
  std::lock_guard<std::mutex> fetchLock(m_channelFetchMutex);
  {
    std::lock_guard<std::mutex> lock(m_channelsMutex);
    if (m_channelFetches != fetchesSeen) return m_channels;
  }
  auto fetched = std::make_shared<const ChannelList>(FetchChannelList());
  std::lock_guard<std::mutex> lock(m_channelsMutex);
  ++m_channelFetches;
  if (!fetched->empty()) m_channels = fetched;
  return fetched;
}

std::set<std::string> DuneloTV::GetGroupList() {
  std::set<std::string> groups;
  // The snapshot is held here: a failed fetch's empty list has no other owner.
  const auto channels = GetChannelList();
  for (const DuneloChannel& channel : *channels) groups.insert(channel.groupName);
  return groups;
}
