// SPDX-License-Identifier: GPL-2.0-or-later
// The channel catalogue: one "channel_list" request, kept for the rest of the session.
#include "DuneloTV.h"
#include "answer_pieces.h"
#include "answer_readers.h"
#include "api_answer.h"
#include "service_messages.h"

ChannelList DuneloTV::FetchChannelList(Deadline deadline) {
  ChannelList channels;
  bool reported = false;
  std::size_t answerBytes = 0;
  {
    // The groups are read one at a time: the answer is never held as one parsed document.
    const ApiAnswer answer = CallApiFunction(api::kChannelList, {}, deadline, "groups");
    if (answer.inPieces) {
      channels = answers::ReadChannelGroups(answer.text, answer.pieces);
    } else if (answer.parsed) {
      channels = answers::ReadChannelList(answer.root);
    }
    reported = answer.reported;
    answerBytes = answer.transfer.bytes;
  }
  ReturnFreedMemory(answerBytes);
  if (channels.size() > answers::kMaxChannels) {
    channels.resize(answers::kMaxChannels);
    Report(LogLevel::Error,
           messages::ListCut("channel_list", "channel list", answers::kMaxChannels));
  }
  if (channels.empty() && !reported) {
    Report(LogLevel::Error, messages::NoChannels());
  }
  return channels;
}

std::shared_ptr<const ChannelCatalogue> DuneloTV::GetCatalogue() {
  std::uint64_t fetchesSeen = 0;
  {
    std::lock_guard<std::mutex> lock(m_channelsMutex);
    if (!m_channels->channels.empty()) return m_channels;
    fetchesSeen = m_channelFetches;
  }
  // Threads that ask at the same moment share one request: whoever waited here while
  // another fetched takes that fetch's outcome, even an empty one.
  const Deadline deadline = CallDeadline();
  std::unique_lock<DeadlineMutex> fetchLock(m_channelFetchMutex, deadline);
  if (!fetchLock.owns_lock()) return std::make_shared<const ChannelCatalogue>();
  {
    std::lock_guard<std::mutex> lock(m_channelsMutex);
    if (m_channelFetches != fetchesSeen) return m_channels;
  }
  auto fetched = std::make_shared<const ChannelCatalogue>(FetchChannelList(deadline));
  std::lock_guard<std::mutex> lock(m_channelsMutex);
  ++m_channelFetches;
  if (!fetched->channels.empty()) m_channels = fetched;
  return fetched;
}

std::shared_ptr<const ChannelList> DuneloTV::GetChannelList() {
  auto catalogue = GetCatalogue();
  return {catalogue, &catalogue->channels};
}

std::shared_ptr<const ChannelCatalogue::GroupMembers> DuneloTV::GetGroupList() {
  auto catalogue = GetCatalogue();
  return {catalogue, &catalogue->members};
}
