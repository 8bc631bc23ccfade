// SPDX-License-Identifier: GPL-2.0-or-later
#include "pvr_client.h"

#include <kodi/General.h>

#include "catalogue_view.h"
#include "entry_guard.h"
#include "kodi_log.h"
#include "saved_account.h"
#include "service_endpoints.h"
#include "user_messages.h"
#include "version.h"

DuneloPvrClient::DuneloPvrClient(const kodi::addon::IInstanceInfo& instance)
    : CInstancePVRClient(instance) {
  DuneloTV::Options options;
  options.log = &kodilog::Write;
  SessionKeeper::Events events;
  events.stateChanged = [this](SessionKeeper::State state, const std::string& serviceWords) {
    StateChanged(state, serviceWords);
  };
  events.channelsArrived = [this] {
    TriggerChannelUpdate();
    TriggerChannelGroupsUpdate();
  };
  // A settings dialog opened before the add-on was enabled saves the account without telling
  // the running add-on: the keeper reads what was saved.
  events.savedAccount = [settingsFile = kodi::addon::GetUserPath("settings.xml")] {
    return ReadSavedAccount(settingsFile);
  };
  // Nothing goes to the service here: the keeper's thread logs in, and tells Kodi only once
  // Kodi has this instance.
  m_keeper = std::make_unique<SessionKeeper>(kodi::addon::GetSettingString("login"),
                                             kodi::addon::GetSettingString("password"),
                                             std::move(options), std::move(events));
}

// The keeper goes first, while the instance is whole: it cancels what is in flight and
// reports nothing more.
DuneloPvrClient::~DuneloPvrClient() { m_keeper.reset(); }

// One message per cause: Kodi shows the connection state with these words in one toast, all
// but the first "unreachable", which it keeps quiet and the add-on says itself. No connection
// text goes with them: Kodi would append it to words that are already as long as a toast shows.
void DuneloPvrClient::StateChanged(SessionKeeper::State state, const std::string& serviceWords) {
  PVR_CONNECTION_STATE kodiState = PVR_CONNECTION_STATE_CONNECTED;
  const char* name = "connected";
  switch (state) {
    case SessionKeeper::State::Connected:
      break;
    case SessionKeeper::State::Unreachable:
      kodiState = PVR_CONNECTION_STATE_SERVER_UNREACHABLE;
      name = "server unreachable";
      break;
    case SessionKeeper::State::Refused:
    case SessionKeeper::State::MissingSetting:
      kodiState = PVR_CONNECTION_STATE_ACCESS_DENIED;
      name = "access denied";
      break;
    case SessionKeeper::State::Connecting:
      return;
  }
  const std::string words = user_messages::ForState(state, serviceWords);
  kodilog::Write(LogLevel::Debug, std::string("Connection state for Kodi: ") + name +
                                      (words.empty() ? "" : ": " + words));
  if (kodiState == PVR_CONNECTION_STATE_SERVER_UNREACHABLE && !m_kodiToldOfState)
    kodi::QueueNotification(QUEUE_ERROR, "", words);
  m_kodiToldOfState = true;
  ConnectionStateChange("", kodiState, words);
}

// Hands out a catalogue only when it lists at least one channel. A missing session and an empty
// list end alike: the keeper is told, and the null makes the caller answer with an error.
// HostReady() comes first because a question about channels also shows that Kodi holds the
// instance.
std::shared_ptr<const ChannelCatalogue> DuneloPvrClient::Catalogue() {
  m_keeper->HostReady();
  const std::shared_ptr<DuneloTV> client = m_keeper->Client();
  std::shared_ptr<const ChannelCatalogue> catalogue = client ? client->GetCatalogue() : nullptr;
  if (catalogue && !catalogue->channels.empty()) return catalogue;
  // Kodi keeps what it has while the answer is an error; the keeper tells it when to ask again.
  m_keeper->ChannelsMissing();
  return nullptr;
}

std::shared_ptr<const kodi_view::Lineup> DuneloPvrClient::Lineup() {
  std::shared_ptr<const ChannelCatalogue> catalogue = Catalogue();
  if (!catalogue) return nullptr;
  std::lock_guard<std::mutex> lock(m_lineupMutex);
  // The lineup keeps its snapshot alive, so a snapshot at the same address is the same one.
  if (!m_lineup || &m_lineup->Catalogue() != catalogue.get())
    m_lineup = std::make_shared<const kodi_view::Lineup>(std::move(catalogue));
  return m_lineup;
}

PVR_ERROR DuneloPvrClient::GetCapabilities(kodi::addon::PVRCapabilities& capabilities) {
  // Kodi asks this first once it holds the instance: from now on it can take reports.
  m_keeper->HostReady();
  capabilities.SetSupportsEPG(true);
  capabilities.SetSupportsTV(true);
  capabilities.SetSupportsRadio(true);
  capabilities.SetSupportsChannelGroups(true);
  capabilities.SetSupportsRecordings(false);
  capabilities.SetSupportsTimers(false);
  capabilities.SetSupportsChannelScan(false);
  // Kodi opens and demuxes the stream itself, from the address GetChannelStreamProperties() gives
  // it.
  capabilities.SetHandlesInputStream(false);
  capabilities.SetHandlesDemuxing(false);
  return PVR_ERROR_NO_ERROR;
}

PVR_ERROR DuneloPvrClient::GetBackendName(std::string& name) {
  name = kServiceName;
  return PVR_ERROR_NO_ERROR;
}

PVR_ERROR DuneloPvrClient::GetBackendVersion(std::string& version) {
  version = DUNELO_VERSION;
  return PVR_ERROR_NO_ERROR;
}

PVR_ERROR DuneloPvrClient::GetConnectionString(std::string& connection) {
  connection = kApiHostName;
  return PVR_ERROR_NO_ERROR;
}

PVR_ERROR DuneloPvrClient::GetChannelsAmount(int& amount) {
  return Guarded(PVR_ERROR_SERVER_ERROR, [&] {
    const auto lineup = Lineup();
    if (!lineup) return PVR_ERROR_SERVER_ERROR;
    amount = static_cast<int>(lineup->Channels(false).size() + lineup->Channels(true).size());
    return PVR_ERROR_NO_ERROR;
  });
}

PVR_ERROR DuneloPvrClient::GetChannels(bool radio, kodi::addon::PVRChannelsResultSet& results) {
  return Guarded(PVR_ERROR_SERVER_ERROR, [&] {
    const auto lineup = Lineup();
    if (!lineup) return PVR_ERROR_SERVER_ERROR;
    for (const std::size_t position : lineup->Channels(radio)) {
      const DuneloChannel& source = lineup->Catalogue().channels[position];
      kodi::addon::PVRChannel channel;
      channel.SetUniqueId(static_cast<unsigned int>(source.id));
      channel.SetChannelNumber(kodi_view::ChannelNumber(source));
      channel.SetIsRadio(source.isRadio);
      channel.SetChannelName(source.name);
      channel.SetIconPath(source.iconUrl);
      results.Add(channel);
    }
    return PVR_ERROR_NO_ERROR;
  });
}

PVR_ERROR DuneloPvrClient::GetChannelGroupsAmount(int& amount) {
  return Guarded(PVR_ERROR_SERVER_ERROR, [&] {
    const auto lineup = Lineup();
    if (!lineup) return PVR_ERROR_SERVER_ERROR;
    amount = static_cast<int>(lineup->Groups(false).size() + lineup->Groups(true).size());
    return PVR_ERROR_NO_ERROR;
  });
}

PVR_ERROR DuneloPvrClient::GetChannelGroups(bool radio,
                                            kodi::addon::PVRChannelGroupsResultSet& results) {
  return Guarded(PVR_ERROR_SERVER_ERROR, [&] {
    const auto lineup = Lineup();
    if (!lineup) return PVR_ERROR_SERVER_ERROR;
    for (const std::string& name : lineup->Groups(radio)) {
      kodi::addon::PVRChannelGroup group;
      group.SetGroupName(name);
      group.SetIsRadio(radio);
      results.Add(group);
    }
    return PVR_ERROR_NO_ERROR;
  });
}

PVR_ERROR DuneloPvrClient::GetChannelGroupMembers(
    const kodi::addon::PVRChannelGroup& group,
    kodi::addon::PVRChannelGroupMembersResultSet& results) {
  return Guarded(PVR_ERROR_SERVER_ERROR, [&] {
    const auto catalogue = Catalogue();
    if (!catalogue) return PVR_ERROR_SERVER_ERROR;
    const std::string name = group.GetGroupName();
    for (const kodi_view::NumberedMember& numbered :
         kodi_view::NumberedMembers(*catalogue, name, group.GetIsRadio())) {
      kodi::addon::PVRChannelGroupMember member;
      member.SetGroupName(name);
      member.SetChannelUniqueId(
          static_cast<unsigned int>(catalogue->channels[numbered.position].id));
      member.SetChannelNumber(numbered.number);
      results.Add(member);
    }
    return PVR_ERROR_NO_ERROR;
  });
}

PVR_ERROR DuneloPvrClient::GetChannelStreamProperties(
    const kodi::addon::PVRChannel& channel,
    std::vector<kodi::addon::PVRStreamProperty>& properties) {
  return Guarded(PVR_ERROR_SERVER_ERROR, [&] {
    const std::shared_ptr<DuneloTV> client = m_keeper->Client();
    // Preset for the case without a client, where GetUrl() is not called and cannot set it: the
    // user then gets the general message, unless the account is the cause.
    CallFailure failure = CallFailure::NoAnswer;
    const std::string url =
        client ? client->GetUrl(static_cast<std::int32_t>(channel.GetUniqueId()), &failure) : "";
    if (url.empty()) {
      // Kodi itself would only say that playback failed.
      std::string serviceWords;
      const SessionKeeper::State state = m_keeper->Current(&serviceWords);
      // The account is named as the cause only while there is no session. With a session, the
      // failure from GetUrl() picks the words, and a cancelled call stays silent.
      if (!client && (state == SessionKeeper::State::Refused ||
                      state == SessionKeeper::State::MissingSetting)) {
        kodi::QueueNotification(QUEUE_ERROR, "", user_messages::ForState(state, serviceWords));
      } else if (failure != CallFailure::Cancelled) {
        kodi::QueueNotification(QUEUE_ERROR, "",
                                user_messages::CannotPlay(failure == CallFailure::NoUsableAnswer));
      }
      return PVR_ERROR_SERVER_ERROR;
    }
    properties.emplace_back(PVR_STREAM_PROPERTY_STREAMURL, url);
    properties.emplace_back(PVR_STREAM_PROPERTY_ISREALTIMESTREAM, "true");
    return PVR_ERROR_NO_ERROR;
  });
}

PVR_ERROR DuneloPvrClient::GetEPGForChannel(int channelUid, time_t start, time_t end,
                                            kodi::addon::PVREPGTagsResultSet& results) {
  return Guarded(PVR_ERROR_SERVER_ERROR, [&] {
    const std::shared_ptr<DuneloTV> client = m_keeper->Client();
    if (!client) return PVR_ERROR_SERVER_ERROR;
    const EpgWindow window = client->GetEpg(channelUid, start, end);
    // No session and a failed fetch are errors, whereas a window without programmes succeeds with
    // no entries, so an unknown guide can be told from an empty one.
    if (window.failed) return PVR_ERROR_SERVER_ERROR;
    // The same bit pattern as the id published in GetChannels(), which ties the entries to their
    // channel.
    const auto channelId = static_cast<unsigned int>(channelUid);
    for (const DuneloEpgEntry& entry : window.entries) {
      kodi::addon::PVREPGTag tag;
      tag.SetUniqueBroadcastId(kodi_view::BroadcastId(entry));
      tag.SetUniqueChannelId(channelId);
      tag.SetTitle(entry.title);
      tag.SetStartTime(entry.startTime);
      tag.SetEndTime(entry.endTime);
      results.Add(tag);
    }
    return PVR_ERROR_NO_ERROR;
  });
}
