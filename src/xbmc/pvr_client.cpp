// SPDX-License-Identifier: GPL-2.0-or-later
// The PVR function table: the fixed answers and the entry points that publish channels,
// groups, members, stream URLs and the guide through the host's transfer functions.
#include <cstring>
#include <ctime>
#include <string_view>

#include "addon.h"
#include "entry_guard.h"
#include "host_records.h"
#include "version.h"

namespace {
// Fills the host's table of functions and answers the calls that come through it. Features the
// add-on lacks get constant refusals, while the channel, group, stream and guide functions each
// enter g_duneloTV, ask the client and copy the result into host records. The Call taken on entry
// stays alive to the end of the function, which keeps a stop from deleting the PVR helper during a
// transfer. A closed gate yields zero, null or a server error, depending on the function.
const char* const kApiVersion = "1.6.0";
const char* const kConnectionString = "";
// The host plays the stream URL itself, so the add-on keeps no current channel; the host is
// given the one fixed number it has always had from this add-on, whatever plays.
constexpr int kCurrentClientChannel = 10;
constexpr std::string_view kStreamUrlPrefix = "pvr://stream/";

// --- fixed answers ---------------------------------------------------------------------------

const char* GetPVRAPIVersion() { return kApiVersion; }
// The minimum is the same constant, so raising kApiVersion raises both.
const char* GetMininumPVRAPIVersion() { return kApiVersion; }
const char* GetBackendName() { return kServiceName; }
const char* GetBackendVersion() { return DUNELO_VERSION; }
const char* GetConnectionString() { return kConnectionString; }

PVR_ERROR GetAddonCapabilities(PVR_ADDON_CAPABILITIES* capabilities) {
  // Without a structure to fill there is nothing to do, and the host still gets a success.
  if (!capabilities) return PVR_ERROR_NO_ERROR;
  capabilities->bSupportsEPG = true;
  capabilities->bSupportsTV = true;
  capabilities->bSupportsRadio = true;
  capabilities->bSupportsRecordings = false;
  capabilities->bSupportsTimers = false;
  capabilities->bSupportsChannelGroups = true;
  capabilities->bSupportsChannelScan = false;
  // This flag and the next belong with the stream and demux functions below, which only refuse;
  // setting either to true would call for real implementations there.
  capabilities->bHandlesInputStream = false;
  capabilities->bHandlesDemuxing = false;
  capabilities->bSupportsRecordingFolders = false;
  capabilities->bSupportsRecordingPlayCount = false;
  capabilities->bSupportsLastPlayedPosition = false;
  return PVR_ERROR_NO_ERROR;
}

PVR_ERROR GetStreamProperties(PVR_STREAM_PROPERTIES*) { return PVR_ERROR_NOT_IMPLEMENTED; }
PVR_ERROR GetDriveSpace(long long*, long long*) { return PVR_ERROR_NOT_IMPLEMENTED; }
PVR_ERROR CallMenuHook(const PVR_MENUHOOK&) { return PVR_ERROR_NOT_IMPLEMENTED; }
PVR_ERROR DialogChannelScan() { return PVR_ERROR_NOT_IMPLEMENTED; }
// The functions named NotImplementedFor... each serve several table entries with the same
// signature. An entry that gains a real implementation needs its own function, or the others
// change with it.
PVR_ERROR NotImplementedForChannel(const PVR_CHANNEL&) { return PVR_ERROR_NOT_IMPLEMENTED; }
int GetRecordingsAmount() { return -2; }
PVR_ERROR NotImplementedForHandle(ADDON_HANDLE) { return PVR_ERROR_NOT_IMPLEMENTED; }
PVR_ERROR NotImplementedForRecording(const PVR_RECORDING&) { return PVR_ERROR_NOT_IMPLEMENTED; }
PVR_ERROR NotImplementedForRecordingValue(const PVR_RECORDING&, int) {
  return PVR_ERROR_NOT_IMPLEMENTED;
}
int GetRecordingLastPlayedPosition(const PVR_RECORDING&) { return -1; }
int GetTimersAmount() { return -1; }
PVR_ERROR NotImplementedForTimer(const PVR_TIMER&) { return PVR_ERROR_NOT_IMPLEMENTED; }
PVR_ERROR DeleteTimer(const PVR_TIMER&, bool) { return PVR_ERROR_NOT_IMPLEMENTED; }
bool RefuseChannel(const PVR_CHANNEL&) { return false; }
bool RefuseRecording(const PVR_RECORDING&) { return false; }
void DoNothing() {}
int ReadStream(unsigned char*, unsigned int) { return -1; }
long long SeekStream(long long, int) { return -1; }
long long NoStreamPosition() { return -1; }
int GetCurrentClientChannel() { return kCurrentClientChannel; }
PVR_ERROR SignalStatus(PVR_SIGNAL_STATUS&) { return PVR_ERROR_NOT_IMPLEMENTED; }
DemuxPacket* DemuxRead() { return nullptr; }
unsigned int GetChannelSwitchDelay() { return 0; }
bool No() { return false; }
void PauseStream(bool) {}
bool SeekTime(int, bool, double*) { return false; }
void SetSpeed(int) {}

// --- channels, groups, members, stream URL ----------------------------------------------------
// Once the host has begun to stop the add-on, a call hands it nothing more: each transfer loop
// looks at the stop before every entry and answers an error instead.

int GetChannelsAmount() {
  return Guarded(0, [] {
    const auto call = g_duneloTV.Enter();
    // Counts TV and radio channels together, while GetChannels delivers one kind per request: 5 TV
    // and 2 radio channels give 7 here. A closed gate counts as 0.
    return call ? static_cast<int>(call->GetChannelList()->size()) : 0;
  });
}

PVR_ERROR GetChannels(ADDON_HANDLE handle, bool radio) {
  return Guarded(PVR_ERROR_SERVER_ERROR, [&] {
    const auto call = g_duneloTV.Enter();
    if (!call) return PVR_ERROR_SERVER_ERROR;
    const auto channels = call->GetChannelList();
    // No channels at all means the list could not be fetched: "none" would make the host
    // forget the user's channels.
    if (channels->empty()) return PVR_ERROR_SERVER_ERROR;
    PVR_CHANNEL record;
    for (const DuneloChannel& channel : *channels) {
      if (channel.isRadio != radio) continue;
      if (call.Stopping()) return PVR_ERROR_SERVER_ERROR;
      std::memset(&record, 0, sizeof record);
      record.iUniqueId = static_cast<unsigned int>(channel.id);
      record.bIsRadio = channel.isRadio;
      CopyText(record.strChannelName, channel.name);
      CopyNumberedText(record.strStreamURL, kStreamUrlPrefix, channel.id);
      CopyText(record.strIconPath, channel.iconUrl);
      call.Pvr().TransferChannelEntry(handle, &record);
    }
    return PVR_ERROR_NO_ERROR;
  });
}

int GetChannelGroupsAmount() {
  return Guarded(0, [] {
    const auto call = g_duneloTV.Enter();
    return call ? static_cast<int>(call->GetGroupList()->size()) : 0;
  });
}

PVR_ERROR GetChannelGroups(ADDON_HANDLE handle, bool radio) {
  return Guarded(PVR_ERROR_SERVER_ERROR, [&] {
    if (radio) return PVR_ERROR_NO_ERROR;
    const auto call = g_duneloTV.Enter();
    if (!call) return PVR_ERROR_SERVER_ERROR;
    const auto groups = call->GetGroupList();
    if (groups->empty()) return PVR_ERROR_SERVER_ERROR;
    PVR_CHANNEL_GROUP record;
    for (const auto& [name, members] : *groups) {
      if (call.Stopping()) return PVR_ERROR_SERVER_ERROR;
      std::memset(&record, 0, sizeof record);
      CopyText(record.strGroupName, name);
      call.Pvr().TransferChannelGroup(handle, &record);
    }
    return PVR_ERROR_NO_ERROR;
  });
}

PVR_ERROR GetChannelGroupMembers(ADDON_HANDLE handle, const PVR_CHANNEL_GROUP& group) {
  return Guarded(PVR_ERROR_SERVER_ERROR, [&] {
    const auto call = g_duneloTV.Enter();
    if (!call) return PVR_ERROR_SERVER_ERROR;
    const std::string_view name(group.strGroupName,
                                strnlen(group.strGroupName, sizeof group.strGroupName));
    const auto catalogue = call->GetCatalogue();
    if (catalogue->channels.empty()) return PVR_ERROR_SERVER_ERROR;
    const auto members = catalogue->members.find(name);
    if (members == catalogue->members.end()) return PVR_ERROR_NO_ERROR;
    PVR_CHANNEL_GROUP_MEMBER record;
    for (const std::size_t position : members->second) {
      if (call.Stopping()) return PVR_ERROR_SERVER_ERROR;
      const DuneloChannel& channel = catalogue->channels[position];
      std::memset(&record, 0, sizeof record);
      CopyText(record.strGroupName, name);
      record.iChannelUniqueId = static_cast<unsigned int>(channel.id);
      call.Pvr().TransferChannelGroupMember(handle, &record);
    }
    return PVR_ERROR_NO_ERROR;
  });
}

const char* GetLiveStreamURL(const PVR_CHANNEL& channel) {
  return Guarded<const char*>(nullptr, [&]() -> const char* {
    const auto call = g_duneloTV.Enter();
    if (!call) return nullptr;
    std::string url = call->GetUrl(static_cast<std::int32_t>(channel.iUniqueId));
    if (url.empty() || call.Stopping()) return nullptr;
    return g_currentURL.Keep(std::move(url));
  });
}

// --- guide -------------------------------------------------------------------------------------

PVR_ERROR GetEPGForChannel(ADDON_HANDLE handle, const PVR_CHANNEL& channel, time_t start,
                           time_t end) {
  return Guarded(PVR_ERROR_SERVER_ERROR, [&] {
    const auto call = g_duneloTV.Enter();
    if (!call) return PVR_ERROR_SERVER_ERROR;
    const auto channelId = static_cast<std::int32_t>(channel.iUniqueId);
    const EpgWindow window = call->GetEpg(channelId, start, end);
    if (window.failed) return PVR_ERROR_SERVER_ERROR;
    const std::vector<DuneloEpgEntry>& entries = window.entries;
    EPG_TAG tag;
    for (std::size_t position = 0; position < entries.size(); ++position) {
      if (call.Stopping()) return PVR_ERROR_SERVER_ERROR;
      const DuneloEpgEntry& entry = entries[position];
      std::memset(&tag, 0, sizeof tag);
      tag.iUniqueBroadcastId = channel.iUniqueId + static_cast<unsigned int>(position);
      tag.strTitle = entry.title.c_str();
      tag.iChannelNumber = channel.iUniqueId;
      tag.startTime = entry.startTime;
      tag.endTime = entry.endTime;
      call.Pvr().TransferEpgEntry(handle, &tag);
    }
    return PVR_ERROR_NO_ERROR;
  });
}
}  // namespace

DUNELO_EXPORT void get_addon(PVRClient* table) {
  // Nothing below touches the client or the helpers, so the table can be filled before
  // ADDON_Create; a data function called that early finds the gate empty.
  if (!table) return;
  table->GetPVRAPIVersion = GetPVRAPIVersion;
  table->GetMininumPVRAPIVersion = GetMininumPVRAPIVersion;
  table->GetAddonCapabilities = GetAddonCapabilities;
  table->GetStreamProperties = GetStreamProperties;
  table->GetBackendName = GetBackendName;
  table->GetBackendVersion = GetBackendVersion;
  table->GetConnectionString = GetConnectionString;
  table->GetDriveSpace = GetDriveSpace;
  table->CallMenuHook = CallMenuHook;
  table->GetEPGForChannel = GetEPGForChannel;
  table->GetChannelGroupsAmount = GetChannelGroupsAmount;
  table->GetChannelGroups = GetChannelGroups;
  table->GetChannelGroupMembers = GetChannelGroupMembers;
  table->DialogChannelScan = DialogChannelScan;
  table->GetChannelsAmount = GetChannelsAmount;
  table->GetChannels = GetChannels;
  // The five channel editing entries share one refusal, as the channel list comes from the
  // service.
  table->DeleteChannel = NotImplementedForChannel;
  table->RenameChannel = NotImplementedForChannel;
  table->MoveChannel = NotImplementedForChannel;
  table->DialogChannelSettings = NotImplementedForChannel;
  table->DialogAddChannel = NotImplementedForChannel;
  table->GetRecordingsAmount = GetRecordingsAmount;
  table->GetRecordings = NotImplementedForHandle;
  table->DeleteRecording = NotImplementedForRecording;
  table->RenameRecording = NotImplementedForRecording;
  table->SetRecordingPlayCount = NotImplementedForRecordingValue;
  table->SetRecordingLastPlayedPosition = NotImplementedForRecordingValue;
  table->GetRecordingLastPlayedPosition = GetRecordingLastPlayedPosition;
  table->GetTimersAmount = GetTimersAmount;
  table->GetTimers = NotImplementedForHandle;
  table->AddTimer = NotImplementedForTimer;
  table->DeleteTimer = DeleteTimer;
  table->UpdateTimer = NotImplementedForTimer;
  // Opening is refused and reading, seeking and position answer -1, in line with
  // bHandlesInputStream being false. The recorded stream entries further down share the same
  // functions, except for their own open.
  table->OpenLiveStream = RefuseChannel;
  table->CloseLiveStream = DoNothing;
  table->ReadLiveStream = ReadStream;
  table->SeekLiveStream = SeekStream;
  table->PositionLiveStream = NoStreamPosition;
  table->LengthLiveStream = NoStreamPosition;
  table->GetCurrentClientChannel = GetCurrentClientChannel;
  table->SwitchChannel = RefuseChannel;
  table->SignalStatus = SignalStatus;
  table->GetLiveStreamURL = GetLiveStreamURL;
  table->OpenRecordedStream = RefuseRecording;
  table->CloseRecordedStream = DoNothing;
  table->ReadRecordedStream = ReadStream;
  table->SeekRecordedStream = SeekStream;
  table->PositionRecordedStream = NoStreamPosition;
  table->LengthRecordedStream = NoStreamPosition;
  table->DemuxReset = DoNothing;
  table->DemuxAbort = DoNothing;
  table->DemuxFlush = DoNothing;
  table->DemuxRead = DemuxRead;
  table->GetChannelSwitchDelay = GetChannelSwitchDelay;
  // The same constant answers for pausing and seeking, so PauseStream and SeekTime have nothing to
  // carry out.
  table->CanPauseStream = No;
  table->PauseStream = PauseStream;
  table->CanSeekStream = No;
  table->SeekTime = SeekTime;
  table->SetSpeed = SetSpeed;
}
