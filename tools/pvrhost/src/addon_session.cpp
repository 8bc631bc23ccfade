#include "addon_session.h"

#include "abi_text.h"
#include "api_version.h"
#include "record_text.h"

namespace pvrhost {
namespace {

std::string Text(const char* text) { return text != nullptr ? text : ""; }

// The loader's words, told as the add-on's: "cannot load /x: why" -> "cannot load add-on /x: why".
std::string LoadFailure(const std::string& what) {
  const std::string prefix = "cannot load ";
  const std::string told = what.compare(0, prefix.size(), prefix) == 0
                               ? "cannot load add-on " + what.substr(prefix.size())
                               : "cannot load add-on: " + what;
  return told + " (--addon names the add-on's folder or its library file)";
}

template <typename Fn>
Fn Require(Fn fn, const char* name) {
  if (fn == nullptr) throw CommandError(std::string("the add-on cannot do this: its function table has no ") + name);
  return fn;
}

// `task` in the user's words: "list the TV channels".
void Check(PVR_ERROR error, const char* call, const std::string& task) {
  if (error != PVR_ERROR_NO_ERROR) {
    throw CommandError("the add-on could not " + task + " (" + call + " answered " + PvrErrorText(error) + ")");
  }
}

std::string Kind(bool radio) { return radio ? "radio" : "TV"; }

std::unique_ptr<hostkit::AddonLibrary> Load(const std::string& libraryPath) {
  try {
    return std::make_unique<hostkit::AddonLibrary>(libraryPath);
  } catch (const std::exception& error) {
    throw StartError(LoadFailure(error.what()));
  }
}

}  // namespace

std::string ChannelText(const PVR_CHANNEL& channel) {
  const std::string name = FieldText(channel.strChannelName);
  return "channel " + std::to_string(channel.iUniqueId) + (name.empty() ? "" : ", " + name);
}

AddonSession::AddonSession(ConsoleHost& host, const std::string& libraryPath)
    : host_(host), library_(Load(libraryPath)) {
  host_.Log(ADDON::LOG_INFO, "loaded " + libraryPath);
  Start();
}

AddonSession::~AddonSession() = default;

void AddonSession::Start() {
  const ADDON_STATUS status = library_->Create(host_.Callbacks(), host_.Properties());
  destroyGuard_.library = library_.get();
  host_.Log(ADDON::LOG_INFO, "ADDON_Create answered " + StatusText(status));
  if (status != ADDON_STATUS_OK) {
    // The add-on's error lines, already shown, carry the cause; its notification sums it up.
    std::string why;
    if (const auto notification = host_.LastNotification()) {
      why = ": " + *notification;
    } else if (!host_.HelpersRegistered()) {
      why = ": it could not use the helper libraries in " + host_.HelperBasePath() +
            "; --helpers names the folder holding library.xbmc.addon/ and library.xbmc.pvr/ of this host";
    }
    throw StartError("the add-on did not start" + why + " (ADDON_Create answered " + StatusText(status) + ")");
  }

  const PVRClient& table = Table();
  if (table.GetPVRAPIVersion == nullptr || table.GetMininumPVRAPIVersion == nullptr ||
      table.GetAddonCapabilities == nullptr || table.GetBackendName == nullptr ||
      table.GetConnectionString == nullptr || table.GetBackendVersion == nullptr) {
    throw StartError("the add-on is not a usable PVR add-on: its function table lacks the functions every one has");
  }
  facts_.apiVersion = Text(table.GetPVRAPIVersion());
  facts_.minimumApiVersion = Text(table.GetMininumPVRAPIVersion());
  if (!ApiCompatible(facts_.apiVersion, facts_.minimumApiVersion)) {
    throw StartError("the add-on was built for PVR API " + facts_.apiVersion + " (at least " +
                     facts_.minimumApiVersion + "), this host speaks " + kHostApiVersion +
                     "; use a build of the add-on for XBMC 12");
  }
  const PVR_ERROR capabilities = table.GetAddonCapabilities(&facts_.capabilities);
  if (capabilities != PVR_ERROR_NO_ERROR) {
    throw StartError("the add-on did not start: it could not tell what it supports (GetAddonCapabilities answered " +
                     PvrErrorText(capabilities) + ")");
  }
  facts_.backendName = Text(table.GetBackendName());
  facts_.connection = Text(table.GetConnectionString());
  facts_.backendVersion = Text(table.GetBackendVersion());
  host_.Log(ADDON::LOG_INFO, "started " + facts_.backendName + " " + facts_.backendVersion);
}

std::vector<PVR_CHANNEL> AddonSession::Channels(bool radio) {
  TransferSink sink(host_.Sinks());
  Check(Require(Table().GetChannels, "GetChannels")(sink.Handle(), radio), "GetChannels",
        "list the " + Kind(radio) + " channels");
  return std::move(sink.channels);
}

std::vector<PVR_CHANNEL_GROUP> AddonSession::Groups(bool radio) {
  TransferSink sink(host_.Sinks());
  Check(Require(Table().GetChannelGroups, "GetChannelGroups")(sink.Handle(), radio), "GetChannelGroups",
        "list the " + Kind(radio) + " channel groups");
  return std::move(sink.groups);
}

std::vector<PVR_CHANNEL_GROUP_MEMBER> AddonSession::Members(const PVR_CHANNEL_GROUP& group) {
  TransferSink sink(host_.Sinks());
  Check(Require(Table().GetChannelGroupMembers, "GetChannelGroupMembers")(sink.Handle(), group),
        "GetChannelGroupMembers", "list the channels of the group '" + FieldText(group.strGroupName) + "'");
  return std::move(sink.members);
}

GuideAnswer AddonSession::Guide(const PVR_CHANNEL& channel, time_t start, time_t end) {
  TransferSink sink(host_.Sinks());
  GuideAnswer answer;
  answer.error = Require(Table().GetEPGForChannel, "GetEPGForChannel")(sink.Handle(), channel, start, end);
  // What came before an error is not the guide: keep none of it.
  if (answer.error == PVR_ERROR_NO_ERROR) answer.programmes = std::move(sink.programmes);
  return answer;
}

std::optional<std::string> AddonSession::StreamUrl(const PVR_CHANNEL& channel) {
  const char* url = Require(Table().GetLiveStreamURL, "GetLiveStreamURL")(channel);
  if (url == nullptr) return std::nullopt;
  return std::string(url);
}

}  // namespace pvrhost
