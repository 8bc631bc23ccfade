// One add-on from load to ADDON_Destroy, started the way XBMC starts it, and
// the calls the commands make, each collecting its transfers in its own sink.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "console_host.h"
#include "host/pvr_api.h"
#include "hostkit/addon_library.h"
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

// One channel's guide as the add-on answered it: the programmes, or the error it answered.
struct GuideAnswer {
  PVR_ERROR error = PVR_ERROR_NO_ERROR;
  std::vector<Programme> programmes;
};

// "channel 101, Das Erste": how messages name a channel.
std::string ChannelText(const PVR_CHANNEL& channel);

class AddonSession {
 public:
  // Loads the library (StartError when it does not load), calls ADDON_Create and
  // makes XBMC's checks after start (StartError when any fails).
  AddonSession(ConsoleHost& host, const std::string& libraryPath);
  ~AddonSession();
  AddonSession(const AddonSession&) = delete;
  AddonSession& operator=(const AddonSession&) = delete;

  const BackendFacts& Facts() const { return facts_; }

  // Each throws CommandError, naming the call, when the add-on answers an error.
  std::vector<PVR_CHANNEL> Channels(bool radio);
  std::vector<PVR_CHANNEL_GROUP> Groups(bool radio);
  std::vector<PVR_CHANNEL_GROUP_MEMBER> Members(const PVR_CHANNEL_GROUP& group);
  // The error is the caller's to report: a grid goes on with the other channels.
  // Safe to call from several threads at once, as XBMC does.
  GuideAnswer Guide(const PVR_CHANNEL& channel, time_t start, time_t end);
  // Nothing when the add-on gives no URL.
  std::optional<std::string> StreamUrl(const PVR_CHANNEL& channel);

 private:
  void Start();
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
