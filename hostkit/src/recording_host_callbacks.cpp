// SPDX-License-Identifier: GPL-2.0-or-later
// The functions the stand-in helpers call: each turns the host pointer back
// into its RecordingHost and records what arrived.
#include <cstring>

#include "collector_registry.h"
#include "hostkit/recording_host.h"
#include "recording_host_callbacks.h"

namespace hostkit {

// Adapts the C-style callback tables to C++ objects: each static function gets the host as an
// untyped pointer, casts it back and forwards the call. Registration, logging, settings and
// notifications go straight to that RecordingHost, while the Transfer functions pass through
// Deliver, which hands a copy of the record to the Collector found by the handle. The two
// functions in detail publish these entries as tables. No state is kept here, so one table serves
// every host.
struct RecordingHostCallbacks {
  static RecordingHost& Of(void* host) { return *static_cast<RecordingHost*>(host); }

  // Building a std::string from a null pointer is undefined, so null becomes "" here. The result
  // is a copy and does not depend on the caller's buffer.
  static std::string Text(const char* text) { return text != nullptr ? text : ""; }

  static bool AddonRegister(void* host) { return Of(host).Register(Event::Kind::AddonRegister); }

  static void AddonUnregister(void* host, bool hadRegistration) {
    Of(host).Record({Event::Kind::AddonUnregister, 0, "", hadRegistration});
  }

  static void Log(void* host, int level, const char* message) {
    Of(host).Log(level, Text(message));
  }

  static bool GetSetting(void* host, const char* name, void* value) {
    return Of(host).ReadSetting(name, value);
  }

  static void QueueNotification(void* host, int level, const char* message) {
    Of(host).Record({Event::Kind::Notification, level, Text(message), false});
  }

  static const char* LocalizedString(void* host, int code) {
    return Of(host).LocalizedString(code);
  }

  static bool PvrRegister(void* host) { return Of(host).Register(Event::Kind::PvrRegister); }

  static void PvrUnregister(void* host, bool hadRegistration) {
    Of(host).Record({Event::Kind::PvrUnregister, 0, "", hadRegistration});
  }

  template <typename Record>
  static void Deliver(void* host, ADDON_HANDLE handle, const Record* record, const char* kind,
                      const std::function<void(Collector&)>& deliver) {
    // The null test must come first: the deliver lambdas dereference the record unchecked. A null
    // record and a refused handle both count as one stray.
    if (record == nullptr || !detail::DeliverToCollector(handle, deliver)) Of(host).CountStray();
    // Runs for strays too, so the transfer is reported whether or not a collector took the record.
    Of(host).Transferred(kind);
  }

  static void TransferChannel(void* host, ADDON_HANDLE handle, const PVR_CHANNEL* channel) {
    Deliver(host, handle, channel, "channel",
            [channel](Collector& c) { c.channels.push_back(*channel); });
  }

  static void TransferChannelGroup(void* host, ADDON_HANDLE handle,
                                   const PVR_CHANNEL_GROUP* group) {
    Deliver(host, handle, group, "group", [group](Collector& c) { c.groups.push_back(*group); });
  }

  static void TransferChannelGroupMember(void* host, ADDON_HANDLE handle,
                                         const PVR_CHANNEL_GROUP_MEMBER* member) {
    Deliver(host, handle, member, "member",
            [member](Collector& c) { c.members.push_back(*member); });
  }

  // The tag's strings belong to the add-on and die with the call: the title is copied now.
  static void TransferEpgEntry(void* host, ADDON_HANDLE handle, const EPG_TAG* tag) {
    Deliver(host, handle, tag, "epg", [tag](Collector& c) {
      EpgRecord record{};
      // This copies the tag's string pointers, not their text, so they must not be followed once
      // the call has returned; read the title from record.title.
      std::memcpy(&record.tag, tag, sizeof(EPG_TAG));
      const char* title = tag->strTitle;
      // Text turns both null and "" into "", so this flag is what keeps them apart.
      record.titleWasNull = title == nullptr;
      record.title = Text(title);
      c.epg.push_back(std::move(record));
    });
  }
};

namespace detail {

const HostKitAddonApi* RecordingAddonApi() {
  // Entries are matched to fields by position. Log and QueueNotification have the same signature,
  // so swapping them would still compile.
  static const HostKitAddonApi api{
      &RecordingHostCallbacks::AddonRegister,
      &RecordingHostCallbacks::AddonUnregister,
      &RecordingHostCallbacks::Log,
      &RecordingHostCallbacks::GetSetting,
      &RecordingHostCallbacks::QueueNotification,
      &RecordingHostCallbacks::LocalizedString,
  };
  return &api;
}

const HostKitPvrApi* RecordingPvrApi() {
  static const HostKitPvrApi api{
      &RecordingHostCallbacks::PvrRegister,
      &RecordingHostCallbacks::PvrUnregister,
      &RecordingHostCallbacks::TransferChannel,
      &RecordingHostCallbacks::TransferChannelGroup,
      &RecordingHostCallbacks::TransferChannelGroupMember,
      &RecordingHostCallbacks::TransferEpgEntry,
  };
  return &api;
}

}  // namespace detail
}  // namespace hostkit
