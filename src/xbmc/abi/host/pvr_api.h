// SPDX-License-Identifier: GPL-2.0-or-later
// Our own declarations of the XBMC 12 add-on and PVR API 1.6.0 binary interface:
// records, codes and the client function table, laid out exactly as the host
// lays them out so that the library loads in an unchanged XBMC.
#pragma once

#include <cstddef>
#include <ctime>

#if defined(__GNUC__) || defined(__clang__)
// Removes the padding between members. In PVR_CHANNEL this puts iChannelNumber at offset 5, right
// after the one-byte bIsRadio, where natural alignment would put it at 8. Members may therefore be
// misaligned, so read and write them through the record and not through a plain pointer to the
// member.
#define PVR_PACKED __attribute__((packed))
#else
#define PVR_PACKED
#endif

// The numbers are what crosses the binary interface, so they must stay as they are even if the
// names change.
enum ADDON_STATUS {
  ADDON_STATUS_OK = 0,
  ADDON_STATUS_LOST_CONNECTION = 1,
  ADDON_STATUS_NEED_RESTART = 2,
  ADDON_STATUS_NEED_SETTINGS = 3,
  ADDON_STATUS_UNKNOWN = 4,
  ADDON_STATUS_NEED_SAVEDSETTINGS = 5,
  ADDON_STATUS_PERMANENT_FAILURE = 6,
};

// Success is zero and each error is negative, and the host sees only the number.
enum PVR_ERROR {
  PVR_ERROR_NO_ERROR = 0,
  PVR_ERROR_UNKNOWN = -1,
  PVR_ERROR_NOT_IMPLEMENTED = -2,
  PVR_ERROR_SERVER_ERROR = -3,
  PVR_ERROR_SERVER_TIMEOUT = -4,
  PVR_ERROR_REJECTED = -5,
  PVR_ERROR_ALREADY_PRESENT = -6,
  PVR_ERROR_INVALID_PARAMETERS = -7,
  PVR_ERROR_RECORDING_RUNNING = -8,
  PVR_ERROR_FAILED = -9,
};

namespace ADDON {
enum queue_msg { QUEUE_INFO = 0, QUEUE_WARNING = 1, QUEUE_ERROR = 2 };
// LogLevel in service_log.h lists the same four levels in the same order.
enum addon_log { LOG_DEBUG = 0, LOG_INFO = 1, LOG_NOTICE = 2, LOG_ERROR = 3 };
}  // namespace ADDON

// Not packed: the host passes it through untouched.
struct ADDON_HANDLE_STRUCT {
  void* callerAddress;
  void* dataAddress;
  int dataIdentifier;
};
typedef ADDON_HANDLE_STRUCT* ADDON_HANDLE;

// The properties record handed to ADDON_Create (not packed).
struct PVR_PROPERTIES {
  const char* strUserPath;
  const char* strClientPath;
};

// The size includes the ending zero, so a text may take at most 1023 bytes, and an input format at
// most 31. Longer text has to be cut before it is copied in.
constexpr std::size_t PVR_TEXT_FIELD = 1024;
constexpr std::size_t PVR_INPUT_FORMAT_FIELD = 32;

// The texts are stored inside the record, so it can be copied as a block and holds no pointers, at
// the cost of about 3 KiB for each channel.
struct PVR_PACKED PVR_CHANNEL {
  unsigned int iUniqueId;
  bool bIsRadio;
  unsigned int iChannelNumber;
  char strChannelName[PVR_TEXT_FIELD];
  char strInputFormat[PVR_INPUT_FORMAT_FIELD];
  char strStreamURL[PVR_TEXT_FIELD];
  unsigned int iEncryptionSystem;
  char strIconPath[PVR_TEXT_FIELD];
  bool bIsHidden;
};

struct PVR_PACKED PVR_CHANNEL_GROUP {
  char strGroupName[PVR_TEXT_FIELD];
  bool bIsRadio;
};

struct PVR_PACKED PVR_CHANNEL_GROUP_MEMBER {
  char strGroupName[PVR_TEXT_FIELD];
  unsigned int iChannelUniqueId;
  unsigned int iChannelNumber;
};

// Unlike in PVR_CHANNEL, the texts here are pointers and the record owns none of them: the strings
// must stay alive for as long as the record is being read.
struct PVR_PACKED EPG_TAG {
  unsigned int iUniqueBroadcastId;
  const char* strTitle;
  unsigned int iChannelNumber;
  time_t startTime;
  time_t endTime;
  const char* strPlotOutline;
  const char* strPlot;
  const char* strIconPath;
  int iGenreType;
  int iGenreSubType;
  const char* strGenreDescription;
  time_t firstAired;
  int iParentalRating;
  int iStarRating;
  bool bNotify;
  int iSeriesNumber;
  int iEpisodeNumber;
  int iEpisodePartNumber;
  const char* strEpisodeName;
};

// One byte for each flag. There are no default values, so a record that is not zeroed needs every
// flag set, including those for features that are not offered.
struct PVR_PACKED PVR_ADDON_CAPABILITIES {
  bool bSupportsEPG;
  bool bSupportsTV;
  bool bSupportsRadio;
  bool bSupportsRecordings;
  bool bSupportsTimers;
  bool bSupportsChannelGroups;
  bool bSupportsChannelScan;
  bool bHandlesInputStream;
  bool bHandlesDemuxing;
  bool bSupportsRecordingFolders;
  bool bSupportsRecordingPlayCount;
  bool bSupportsLastPlayedPosition;
};

#if defined(__x86_64__) && defined(__linux__)
// Without padding: 4 + 1 + 4 + 1024 + 32 + 1024 + 4 puts strIconPath at 2093, and its 1024 bytes
// plus the last flag make 3118.
static_assert(sizeof(PVR_CHANNEL) == 3118, "PVR_CHANNEL layout");
static_assert(offsetof(PVR_CHANNEL, strIconPath) == 2093, "PVR_CHANNEL layout");
static_assert(sizeof(PVR_CHANNEL_GROUP) == 1025, "PVR_CHANNEL_GROUP layout");
static_assert(sizeof(PVR_CHANNEL_GROUP_MEMBER) == 1032, "PVR_CHANNEL_GROUP_MEMBER layout");
// Six pointers (48), three times (24), nine ints (36) and one flag make 109. The sum relies on
// 8-byte pointers and time_t, which is why these checks are limited to one platform.
static_assert(sizeof(EPG_TAG) == 109, "EPG_TAG layout");
#endif
static_assert(sizeof(PVR_ADDON_CAPABILITIES) == 12, "PVR_ADDON_CAPABILITIES layout");

// Records this add-on never reads or writes: opaque.
struct PVR_STREAM_PROPERTIES;
// An incomplete type is enough because the table only passes these by pointer or reference;
// reading a member or taking the size would not compile.
struct PVR_MENUHOOK;
struct PVR_RECORDING;
struct PVR_TIMER;
struct PVR_SIGNAL_STATUS;
struct DemuxPacket;
struct ADDON_StructSetting;

// The client function table: 59 entry points in the host's slot order.
struct PVRClient {
  // The host calls a slot by its position, so adding, dropping or moving a member shifts all that
  // follow, and a wrong signature would misread the arguments. The spelling of a member's name
  // makes no difference to the host.
  const char* (*GetPVRAPIVersion)();
  const char* (*GetMininumPVRAPIVersion)();
  PVR_ERROR (*GetAddonCapabilities)(PVR_ADDON_CAPABILITIES*);
  PVR_ERROR (*GetStreamProperties)(PVR_STREAM_PROPERTIES*);
  const char* (*GetBackendName)();
  const char* (*GetBackendVersion)();
  const char* (*GetConnectionString)();
  PVR_ERROR (*GetDriveSpace)(long long* total, long long* used);
  PVR_ERROR (*CallMenuHook)(const PVR_MENUHOOK&);
  PVR_ERROR (*GetEPGForChannel)(ADDON_HANDLE, const PVR_CHANNEL&, time_t start, time_t end);
  int (*GetChannelGroupsAmount)();
  PVR_ERROR (*GetChannelGroups)(ADDON_HANDLE, bool radio);
  PVR_ERROR (*GetChannelGroupMembers)(ADDON_HANDLE, const PVR_CHANNEL_GROUP&);
  PVR_ERROR (*DialogChannelScan)();
  int (*GetChannelsAmount)();
  PVR_ERROR (*GetChannels)(ADDON_HANDLE, bool radio);
  PVR_ERROR (*DeleteChannel)(const PVR_CHANNEL&);
  PVR_ERROR (*RenameChannel)(const PVR_CHANNEL&);
  PVR_ERROR (*MoveChannel)(const PVR_CHANNEL&);
  PVR_ERROR (*DialogChannelSettings)(const PVR_CHANNEL&);
  PVR_ERROR (*DialogAddChannel)(const PVR_CHANNEL&);
  int (*GetRecordingsAmount)();
  PVR_ERROR (*GetRecordings)(ADDON_HANDLE);
  PVR_ERROR (*DeleteRecording)(const PVR_RECORDING&);
  PVR_ERROR (*RenameRecording)(const PVR_RECORDING&);
  PVR_ERROR (*SetRecordingPlayCount)(const PVR_RECORDING&, int count);
  PVR_ERROR (*SetRecordingLastPlayedPosition)(const PVR_RECORDING&, int position);
  int (*GetRecordingLastPlayedPosition)(const PVR_RECORDING&);
  int (*GetTimersAmount)();
  PVR_ERROR (*GetTimers)(ADDON_HANDLE);
  PVR_ERROR (*AddTimer)(const PVR_TIMER&);
  PVR_ERROR (*DeleteTimer)(const PVR_TIMER&, bool force);
  PVR_ERROR (*UpdateTimer)(const PVR_TIMER&);
  bool (*OpenLiveStream)(const PVR_CHANNEL&);
  void (*CloseLiveStream)();
  int (*ReadLiveStream)(unsigned char* buffer, unsigned int size);
  long long (*SeekLiveStream)(long long position, int whence);
  long long (*PositionLiveStream)();
  long long (*LengthLiveStream)();
  int (*GetCurrentClientChannel)();
  bool (*SwitchChannel)(const PVR_CHANNEL&);
  PVR_ERROR (*SignalStatus)(PVR_SIGNAL_STATUS&);
  // Returns a bare pointer that is read after the call has returned, so the text must outlive the
  // call; StreamUrlKeeper::Keep provides such a text.
  const char* (*GetLiveStreamURL)(const PVR_CHANNEL&);
  bool (*OpenRecordedStream)(const PVR_RECORDING&);
  void (*CloseRecordedStream)();
  int (*ReadRecordedStream)(unsigned char* buffer, unsigned int size);
  long long (*SeekRecordedStream)(long long position, int whence);
  long long (*PositionRecordedStream)();
  long long (*LengthRecordedStream)();
  void (*DemuxReset)();
  void (*DemuxAbort)();
  void (*DemuxFlush)();
  DemuxPacket* (*DemuxRead)();
  unsigned int (*GetChannelSwitchDelay)();
  bool (*CanPauseStream)();
  void (*PauseStream)(bool pause);
  bool (*CanSeekStream)();
  bool (*SeekTime)(int time, bool backwards, double* startpts);
  void (*SetSpeed)(int speed);
};
// Catches a missing or extra slot, but not two slots that changed places: the order has to be
// checked by eye.
static_assert(sizeof(PVRClient) == 59 * sizeof(void (*)()), "PVRClient holds exactly 59 slots");

// The nine exported entry points, as the host resolves them by name.
extern "C" {
// Both arguments arrive untyped; props points to a PVR_PROPERTIES record.
typedef ADDON_STATUS (*ADDON_CreateFn)(void* callbacks, void* props);
typedef void (*ADDON_StopFn)();
typedef void (*ADDON_DestroyFn)();
typedef ADDON_STATUS (*ADDON_GetStatusFn)();
typedef bool (*ADDON_HasSettingsFn)();
typedef unsigned int (*ADDON_GetSettingsFn)(ADDON_StructSetting*** settings);
// The value is untyped, so it must be read as the type that belongs to the setting called name.
typedef ADDON_STATUS (*ADDON_SetSettingFn)(const char* name, const void* value);
typedef void (*ADDON_FreeSettingsFn)();
// The caller owns the table and the library fills it in. A slot left unassigned keeps whatever the
// caller's memory held, so unsupported functions need an entry too.
typedef void (*get_addonFn)(PVRClient* table);
}
