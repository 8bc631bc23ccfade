#include "addon_session.h"

#include "api_version.h"

namespace pvrhost {
namespace {

const char* StatusName(ADDON_STATUS status) {
  switch (status) {
    case ADDON_STATUS_OK: return "OK";
    case ADDON_STATUS_LOST_CONNECTION: return "LOST_CONNECTION";
    case ADDON_STATUS_NEED_RESTART: return "NEED_RESTART";
    case ADDON_STATUS_NEED_SETTINGS: return "NEED_SETTINGS";
    case ADDON_STATUS_UNKNOWN: return "UNKNOWN";
    case ADDON_STATUS_NEED_SAVEDSETTINGS: return "NEED_SAVEDSETTINGS";
    case ADDON_STATUS_PERMANENT_FAILURE: return "PERMANENT_FAILURE";
  }
  return "an unknown status";
}

std::string Text(const char* text) { return text != nullptr ? text : ""; }

// The loader's words, told as the add-on's: "cannot load /x: why" -> "cannot load add-on /x: why".
std::string LoadFailure(const std::string& what) {
  const std::string prefix = "cannot load ";
  if (what.compare(0, prefix.size(), prefix) == 0) return "cannot load add-on " + what.substr(prefix.size());
  return "cannot load add-on: " + what;
}

template <typename Fn>
Fn Require(Fn fn, const char* name) {
  if (fn == nullptr) throw CommandError(std::string("the add-on's function table has no ") + name);
  return fn;
}

void Check(PVR_ERROR error, const char* call) {
  if (error != PVR_ERROR_NO_ERROR) throw CommandError(std::string(call) + " answered " + PvrErrorName(error));
}

}  // namespace

std::string PvrErrorName(PVR_ERROR error) {
  const char* name = "UNKNOWN";
  switch (error) {
    case PVR_ERROR_NO_ERROR: name = "NO_ERROR"; break;
    case PVR_ERROR_UNKNOWN: name = "UNKNOWN"; break;
    case PVR_ERROR_NOT_IMPLEMENTED: name = "NOT_IMPLEMENTED"; break;
    case PVR_ERROR_SERVER_ERROR: name = "SERVER_ERROR"; break;
    case PVR_ERROR_SERVER_TIMEOUT: name = "SERVER_TIMEOUT"; break;
    case PVR_ERROR_REJECTED: name = "REJECTED"; break;
    case PVR_ERROR_ALREADY_PRESENT: name = "ALREADY_PRESENT"; break;
    case PVR_ERROR_INVALID_PARAMETERS: name = "INVALID_PARAMETERS"; break;
    case PVR_ERROR_RECORDING_RUNNING: name = "RECORDING_RUNNING"; break;
    case PVR_ERROR_FAILED: name = "FAILED"; break;
  }
  return std::string("PVR_ERROR_") + name + " (" + std::to_string(static_cast<int>(error)) + ")";
}

namespace {

std::unique_ptr<hostkit::AddonLibrary> Load(const std::string& libraryPath) {
  try {
    return std::make_unique<hostkit::AddonLibrary>(libraryPath);
  } catch (const std::exception& error) {
    throw StartError(LoadFailure(error.what()));
  }
}

}  // namespace

AddonSession::AddonSession(ConsoleHost& host, const std::string& libraryPath)
    : host_(host), library_(Load(libraryPath)) {
  host_.Log(ADDON::LOG_INFO, "host: loaded " + libraryPath);
  Start();
}

AddonSession::~AddonSession() = default;

void AddonSession::Start() {
  const ADDON_STATUS status = library_->Create(host_.Callbacks(), host_.Properties());
  destroyGuard_.library = library_.get();
  host_.Log(ADDON::LOG_INFO, std::string("host: ADDON_Create answered ") + StatusName(status));
  if (status != ADDON_STATUS_OK) {
    throw StartError(std::string("the add-on refused to start: ADDON_Create answered ") + StatusName(status) +
                     " (" + std::to_string(static_cast<int>(status)) + ")");
  }

  const PVRClient& table = Table();
  if (table.GetPVRAPIVersion == nullptr || table.GetMininumPVRAPIVersion == nullptr ||
      table.GetAddonCapabilities == nullptr || table.GetBackendName == nullptr ||
      table.GetConnectionString == nullptr || table.GetBackendVersion == nullptr) {
    throw StartError("the add-on's function table lacks the functions every PVR add-on has");
  }
  facts_.apiVersion = Text(table.GetPVRAPIVersion());
  facts_.minimumApiVersion = Text(table.GetMininumPVRAPIVersion());
  if (!ApiCompatible(facts_.apiVersion, facts_.minimumApiVersion)) {
    throw StartError("the add-on speaks PVR API " + facts_.apiVersion + " (minimum " + facts_.minimumApiVersion +
                     "), this host " + kHostApiVersion);
  }
  const PVR_ERROR capabilities = table.GetAddonCapabilities(&facts_.capabilities);
  if (capabilities != PVR_ERROR_NO_ERROR) {
    throw StartError("the add-on refused to start: GetAddonCapabilities answered " + PvrErrorName(capabilities));
  }
  facts_.backendName = Text(table.GetBackendName());
  facts_.connection = Text(table.GetConnectionString());
  facts_.backendVersion = Text(table.GetBackendVersion());
  host_.Log(ADDON::LOG_INFO, "host: started " + facts_.backendName + " " + facts_.backendVersion);
}

std::vector<PVR_CHANNEL> AddonSession::Channels(bool radio) {
  TransferSink sink(host_.Sinks());
  Check(Require(Table().GetChannels, "GetChannels")(sink.Handle(), radio), "GetChannels");
  return std::move(sink.channels);
}

std::vector<PVR_CHANNEL_GROUP> AddonSession::Groups(bool radio) {
  TransferSink sink(host_.Sinks());
  Check(Require(Table().GetChannelGroups, "GetChannelGroups")(sink.Handle(), radio), "GetChannelGroups");
  return std::move(sink.groups);
}

std::vector<PVR_CHANNEL_GROUP_MEMBER> AddonSession::Members(const PVR_CHANNEL_GROUP& group) {
  TransferSink sink(host_.Sinks());
  Check(Require(Table().GetChannelGroupMembers, "GetChannelGroupMembers")(sink.Handle(), group),
        "GetChannelGroupMembers");
  return std::move(sink.members);
}

std::vector<Programme> AddonSession::Guide(const PVR_CHANNEL& channel, time_t start, time_t end) {
  TransferSink sink(host_.Sinks());
  Check(Require(Table().GetEPGForChannel, "GetEPGForChannel")(sink.Handle(), channel, start, end),
        "GetEPGForChannel");
  return std::move(sink.programmes);
}

std::optional<std::string> AddonSession::StreamUrl(const PVR_CHANNEL& channel) {
  const char* url = Require(Table().GetLiveStreamURL, "GetLiveStreamURL")(channel);
  if (url == nullptr) return std::nullopt;
  return std::string(url);
}

}  // namespace pvrhost
