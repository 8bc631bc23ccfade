// SPDX-License-Identifier: GPL-2.0-or-later
// The channel catalogue: one "channel_list" request, kept for the rest of the session.
#include <unordered_map>

#include "DuneloTV.h"
#include "answer_pieces.h"
#include "answer_readers.h"
#include "api_answer.h"
#include "dunelo_parts.h"
#include "memory_return.h"
#include "service_messages.h"
#include "text_cut.h"

namespace {
// Each group's name cut once, still shared by all its channels. A name is known by its text's
// address: every original text lives until its last channel is passed, so none is mistaken
// for another.
void CutGroupNames(ChannelList& channels, std::size_t maxBytes) {
  std::unordered_map<const std::string*, SharedText> cut;
  for (DuneloChannel& channel : channels) {
    const std::string& name = channel.groupName;
    if (name.size() <= maxBytes) continue;
    auto known = cut.find(&name);
    if (known == cut.end())
      known = cut.emplace(&name, SharedText(name.substr(0, Utf8CutLength(name, maxBytes)))).first;
    channel.groupName = known->second;
  }
}
}  // namespace

ChannelList DuneloTV::Parts::FetchChannelList(Deadline deadline) {
  ChannelList channels;
  bool reported = false;
  std::size_t answerBytes = 0;
  // Room for the answer and what is read from it, within the call's time.
  const MemoryBudget::Hold memory =
      MemoryBudget::Process().Take(MemoryBudget::ReadingHold(api::kChannelList.maxAnswerBytes),
                                   deadline, [this] { return calls.Cancelled(); });
  if (memory.Bytes() == 0) {
    if (!calls.Cancelled())
      calls.Report(LogLevel::Error, messages::BudgetCut(api::kChannelList.name, "channel list",
                                                        MemoryBudget::kProcessBytes));
    return channels;
  }
  {
    // The groups are read one at a time: the answer is never held as one parsed document.
    const ApiAnswer answer = calls.CallApiFunction(api::kChannelList, {}, deadline, "groups");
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
    calls.Report(LogLevel::Error,
                 messages::ListCut(api::kChannelList.name, "channel list", answers::kMaxChannels));
  }
  if (options.groupNameBytes > 0) CutGroupNames(channels, options.groupNameBytes);
  if (channels.empty() && !reported) {
    calls.Report(LogLevel::Error, messages::NoChannels());
  }
  return channels;
}

std::shared_ptr<const ChannelCatalogue> DuneloTV::GetCatalogue() {
  std::uint64_t fetchesSeen = 0;
  if (auto held = m->channels.Held(&fetchesSeen)) return held;
  return m->channels.Fetch(fetchesSeen, m->calls.CallDeadline(),
                           [this](Deadline deadline) { return m->FetchChannelList(deadline); });
}

std::shared_ptr<const ChannelList> DuneloTV::GetChannelList() {
  auto catalogue = GetCatalogue();
  return {catalogue, &catalogue->channels};
}

std::shared_ptr<const ChannelCatalogue::GroupMembers> DuneloTV::GetGroupList() {
  auto catalogue = GetCatalogue();
  return {catalogue, &catalogue->members};
}
