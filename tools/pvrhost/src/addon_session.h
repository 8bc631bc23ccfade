// SPDX-License-Identifier: GPL-2.0-or-later
// One add-on from load to ADDON_Destroy, started the way XBMC 12 starts it, and
// the calls the commands make, each collecting its transfers in its own sink. As
// XBMC does, a call the add-on's capabilities rule out is not made, and an answer of
// PVR_ERROR_NOT_IMPLEMENTED means "none", not a failure.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "console_host.h"
#include "host/pvr_api.h"
#include "hostkit/addon_library.h"
#include "settings_handover.h"
#include "transfer_sink.h"

namespace pvrhost {

// The add-on could not be loaded or refused to start.
class StartError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A call the command needed failed, or what it asked for is not there.
class CommandError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct BackendFacts {
  std::string apiVersion;
  std::string minimumApiVersion;
  std::string backendName;
  std::string backendVersion;
  std::string connection;
  PVR_ADDON_CAPABILITIES capabilities{};
};

// One channel's guide as the add-on answered it: the programmes, or the error it
// answered. NOT_IMPLEMENTED: the add-on has no guide (also when it says so in its
// capabilities, without being asked).
struct GuideAnswer {
  PVR_ERROR error = PVR_ERROR_NO_ERROR;
  std::vector<Programme> programmes;
};

// Where a channel's stream is, as XBMC 12 finds it when it plays the channel.
struct StreamAddress {
  enum class Kind {
    FromRecord,   // the channel's own strStreamURL
    FromAddon,    // GetLiveStreamURL, asked because strStreamURL is pvr://stream/...
    ReadByAddon,  // no strStreamURL: XBMC would read the stream through OpenLiveStream
    NotPlayable,  // the add-on's capabilities rule out a channel of this kind (TV or radio)
  };
  Kind kind;
  std::optional<std::string> url;  // FromAddon: nothing when the add-on gave no URL
};

// "channel 101, Das Erste": how messages name a channel.
std::string ChannelText(const PVR_CHANNEL& channel);

class AddonSession {
 public:
  // Loads the library (StartError when it does not load), calls ADDON_Create and
  // makes XBMC's checks after start (StartError when any fails). When the add-on
  // answers NEED_SETTINGS, `settings` completes and hands over its settings
  // (SettingsNeeded when it cannot), as XBMC does; without `settings` the answer
  // counts as a failure.
  AddonSession(ConsoleHost& host, const std::string& libraryPath,
               SettingsHandover* settings = nullptr);
  ~AddonSession();
  AddonSession(const AddonSession&) = delete;
  AddonSession& operator=(const AddonSession&) = delete;

  const BackendFacts& Facts() const { return facts_; }
  // A remark of the host's for the user, on stderr at every verbosity.
  void Note(const std::string& message) { host_.Note(message); }
  bool SupportsGuide() const { return facts_.capabilities.bSupportsEPG; }
  bool SupportsGroups() const { return facts_.capabilities.bSupportsChannelGroups; }
  // Whether the add-on has channels of this kind at all (bSupportsTV, bSupportsRadio).
  bool SupportsKind(bool radio) const;

  // Each throws CommandError, naming the call, when the add-on answers an error.
  // Every channel of one kind goes to `each` as it arrives; nothing is kept.
  void ForEachChannel(bool radio, const std::function<void(const PVR_CHANNEL&)>& each);
  std::vector<PVR_CHANNEL> Channels(bool radio);
  std::vector<PVR_CHANNEL_GROUP> Groups(bool radio);
  std::vector<GroupMember> Members(const PVR_CHANNEL_GROUP& group);
  // The error is the caller's to report: a grid goes on with the other channels.
  // Safe to call from several threads at once, as XBMC does.
  GuideAnswer Guide(const PVR_CHANNEL& channel, time_t start, time_t end);
  StreamAddress StreamUrl(const PVR_CHANNEL& channel);

 private:
  void Start(SettingsHandover* settings);
  ADDON_STATUS Create();
  // True when the add-on asked to be restarted for a setting (NEED_RESTART).
  bool HandOverSettings(ADDON_STATUS status, SettingsHandover* settings);
  const PVRClient& Table() const { return library_->Table(); }

  // ADDON_Destroy whenever ADDON_Create was called, also when the start fails
  // half-way: a member, so that it runs when the constructor throws.
  struct DestroyGuard {
    hostkit::AddonLibrary* library = nullptr;
    ~DestroyGuard() {
      if (library != nullptr) library->Destroy();
    }
  };

  ConsoleHost& host_;
  std::unique_ptr<hostkit::AddonLibrary> library_;
  DestroyGuard destroyGuard_;
  BackendFacts facts_;
};

}  // namespace pvrhost
