// SPDX-License-Identifier: GPL-2.0-or-later
#include "addon_session.h"

#include "abi_text.h"
#include "api_version.h"
#include "record_text.h"

namespace pvrhost {
namespace {

// Takes one add-on through loading, starting and the calls made on it. The constructor loads the
// library and runs Start, which creates the add-on, hands over settings when asked, checks the
// function table and API version, and fills facts_. Later calls look at the capabilities in facts_
// first. Those that list something then pass the handle of a sink of their own to the add-on and
// read the sink afterwards. A check that fails during the start throws StartError, a later one
// CommandError, while Guide returns the add-on's error to its caller.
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
  // Start checks just the functions it calls itself, so the other table entries are checked here,
  // right before their use.
  if (fn == nullptr)
    throw CommandError(std::string("the add-on cannot do this: its function table has no ") + name);
  return fn;
}

// `task` in the user's words: "list the TV channels". NOT_IMPLEMENTED is an answer: none.
void Check(PVR_ERROR error, const char* call, const std::string& task) {
  // NOT_IMPLEMENTED passes, so the caller goes on as with a success.
  if (error != PVR_ERROR_NO_ERROR && error != PVR_ERROR_NOT_IMPLEMENTED) {
    throw CommandError("the add-on could not " + task + " (" + call + " answered " +
                       PvrErrorText(error) + ")");
  }
}

std::string Kind(bool radio) { return radio ? "radio" : "TV"; }

bool NeedsSettings(ADDON_STATUS status) {
  return status == ADDON_STATUS_NEED_SETTINGS || status == ADDON_STATUS_NEED_SAVEDSETTINGS;
}

// XBMC 12 asks the add-on for a URL only when the channel's own one reads
// pvr://stream/...: it looks for "stream/" just after the six characters of "pvr://".
bool AsksAddonForUrl(const std::string& url) {
  return url.size() >= 13 && url.compare(6, 7, "stream/") == 0;
}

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
  // Without a name the comma goes too: "channel 101".
  return "channel " + std::to_string(channel.iUniqueId) + (name.empty() ? "" : ", " + name);
}

AddonSession::AddonSession(ConsoleHost& host, const std::string& libraryPath,
                           SettingsHandover* settings)
    : host_(host), library_(Load(libraryPath)) {
  host_.Log(ADDON::LOG_INFO, "loaded " + libraryPath);
  Start(settings);
}

// Members are destroyed in reverse order of declaration, so destroyGuard_ calls Destroy while
// library_ still exists.
AddonSession::~AddonSession() = default;

ADDON_STATUS AddonSession::Create() {
  const ADDON_STATUS status = library_->Create(host_.Callbacks(), host_.Properties());
  // Set whatever the status, because an add-on that answered with a failure must be destroyed too.
  // After a restart the same pointer is stored again.
  destroyGuard_.library = library_.get();
  host_.Log(ADDON::LOG_INFO, "ADDON_Create answered " + StatusText(status));
  return status;
}

bool AddonSession::HandOverSettings(ADDON_STATUS status, SettingsHandover* settings) {
  host_.Log(ADDON::LOG_NOTICE, "the add-on asks for its settings (ADDON_Create answered " +
                                   StatusText(status) +
                                   "): handing them over with ADDON_SetSetting");
  // Comes before the first ADDON_SetSetting: if it throws, the add-on has received no setting.
  settings->Complete();
  bool restart = false;
  settings->ForEach([&](const std::string& id, const void* value) {
    const ADDON_STATUS answer = library_->SetSetting(id.c_str(), value);
    host_.Log(ADDON::LOG_DEBUG, "ADDON_SetSetting('" + id + "') answered " + StatusText(answer));
    // A wish for a restart does not end the loop; the remaining settings are still handed over.
    // Any other refusal becomes a note to the user and does not fail the start.
    if (answer == ADDON_STATUS_NEED_RESTART) {
      restart = true;
    } else if (answer != ADDON_STATUS_OK) {
      host_.Note("the add-on did not take its setting '" + id + "' (ADDON_SetSetting answered " +
                 StatusText(answer) + ")");
    }
  });
  return restart;
}

void AddonSession::Start(SettingsHandover* settings) {
  ADDON_STATUS status = Create();
  // XBMC counts the add-on started once its settings are handed over; a setting that
  // asks for a restart gets one, once.
  for (int round = 0; NeedsSettings(status) && settings != nullptr; ++round) {
    const bool restart = HandOverSettings(status, settings);
    // Example: Create answers NEED_SETTINGS and a setting asks for a restart, so round 0 destroys
    // and creates the add-on again. If that Create answers NEED_SETTINGS too, round 1 hands the
    // settings over once more and ends here, even if a restart is asked for again.
    if (!restart || round > 0) {
      // ADDON_Create's own answer is still one that asks for settings, which the check after the
      // loop would take for a failure.
      status = ADDON_STATUS_OK;
      break;
    }
    host_.Log(ADDON::LOG_NOTICE,
              "a setting asks for a restart (NEED_RESTART): restarting the add-on");
    library_->Destroy();
    status = Create();
  }
  if (status != ADDON_STATUS_OK) {
    // The add-on's error lines, already shown, carry the cause; its notification sums it up.
    std::string why;
    // The add-on's own notification goes first; the hint about the helper libraries is given only
    // when there is none.
    if (const auto notification = host_.LastNotification()) {
      why = ": " + *notification;
    } else if (!host_.HelpersRegistered()) {
      why = ": it could not use the helper libraries in " + host_.HelperBasePath() +
            "; --helpers names the folder holding library.xbmc.addon/ and library.xbmc.pvr/ of "
            "this host";
    }
    throw StartError("the add-on did not start" + why + " (ADDON_Create answered " +
                     StatusText(status) + ")");
  }

  const PVRClient& table = Table();
  // These six are called right below without a further check, so a gap has to be found before the
  // first call.
  if (table.GetPVRAPIVersion == nullptr || table.GetMininumPVRAPIVersion == nullptr ||
      table.GetAddonCapabilities == nullptr || table.GetBackendName == nullptr ||
      table.GetConnectionString == nullptr || table.GetBackendVersion == nullptr) {
    throw StartError(
        "the add-on is not a usable PVR add-on: its function table lacks the functions every one "
        "has");
  }
  // Text turns a null answer into an empty string, as building a std::string from a null pointer
  // is undefined.
  facts_.apiVersion = Text(table.GetPVRAPIVersion());
  facts_.minimumApiVersion = Text(table.GetMininumPVRAPIVersion());
  // Comes before GetAddonCapabilities, which has the add-on fill in a struct of the host's, so
  // both sides should agree on the API by then.
  if (!ApiCompatible(facts_.apiVersion, facts_.minimumApiVersion)) {
    throw StartError("the add-on was built for PVR API " + facts_.apiVersion + " (at least " +
                     facts_.minimumApiVersion + "), this host speaks " + kHostApiVersion +
                     "; use a build of the add-on for XBMC 12");
  }
  const PVR_ERROR capabilities = table.GetAddonCapabilities(&facts_.capabilities);
  // Unlike in Check, NOT_IMPLEMENTED is a failure here: without the capabilities the later calls
  // could not tell what they may ask.
  if (capabilities != PVR_ERROR_NO_ERROR) {
    throw StartError(
        "the add-on did not start: it could not tell what it supports (GetAddonCapabilities "
        "answered " +
        PvrErrorText(capabilities) + ")");
  }
  facts_.backendName = Text(table.GetBackendName());
  facts_.connection = Text(table.GetConnectionString());
  facts_.backendVersion = Text(table.GetBackendVersion());
  host_.Log(ADDON::LOG_INFO, "started " + facts_.backendName + " " + facts_.backendVersion);
}

bool AddonSession::SupportsKind(bool radio) const {
  return radio ? facts_.capabilities.bSupportsRadio : facts_.capabilities.bSupportsTV;
}

void AddonSession::ForEachChannel(bool radio, const std::function<void(const PVR_CHANNEL&)>& each) {
  // A kind the add-on does not support yields no channels and no error.
  if (!SupportsKind(radio)) return;
  TransferSink sink(host_.Sinks());
  sink.onChannel = each;
  const PVR_ERROR error = Require(Table().GetChannels, "GetChannels")(sink.Handle(), radio);
  // Runs before the add-on's answer is judged, so that a failure it throws is not hidden behind
  // the add-on's error code.
  sink.RethrowFailure();
  Check(error, "GetChannels", "list the " + Kind(radio) + " channels");
}

std::vector<PVR_CHANNEL> AddonSession::Channels(bool radio) {
  std::vector<PVR_CHANNEL> channels;
  // Copies each channel, since ForEachChannel keeps none.
  ForEachChannel(radio, [&channels](const PVR_CHANNEL& channel) { channels.push_back(channel); });
  return channels;
}

std::vector<PVR_CHANNEL_GROUP> AddonSession::Groups(bool radio) {
  if (!SupportsGroups()) return {};
  TransferSink sink(host_.Sinks());
  const PVR_ERROR error =
      Require(Table().GetChannelGroups, "GetChannelGroups")(sink.Handle(), radio);
  sink.RethrowFailure();
  Check(error, "GetChannelGroups", "list the " + Kind(radio) + " channel groups");
  // A member of a local object is not moved on return by itself; without std::move the list would
  // be copied.
  return std::move(sink.groups);
}

std::vector<GroupMember> AddonSession::Members(const PVR_CHANNEL_GROUP& group) {
  if (!SupportsGroups()) return {};
  TransferSink sink(host_.Sinks());
  const PVR_ERROR error =
      Require(Table().GetChannelGroupMembers, "GetChannelGroupMembers")(sink.Handle(), group);
  sink.RethrowFailure();
  Check(error, "GetChannelGroupMembers",
        "list the channels of the group '" + FieldText(group.strGroupName) + "'");
  return std::move(sink.members);
}

GuideAnswer AddonSession::Guide(const PVR_CHANNEL& channel, time_t start, time_t end) {
  GuideAnswer answer;
  if (!SupportsGuide()) {
    // Gives the same answer as an add-on that was asked and has no guide, so callers handle one
    // case.
    answer.error = PVR_ERROR_NOT_IMPLEMENTED;
    return answer;
  }
  // The sink is local to the call, so guides fetched on several threads do not mix their
  // programmes.
  TransferSink sink(host_.Sinks());
  answer.error =
      Require(Table().GetEPGForChannel, "GetEPGForChannel")(sink.Handle(), channel, start, end);
  sink.RethrowFailure();
  // What came before an error is not the guide: keep none of it.
  if (answer.error == PVR_ERROR_NO_ERROR) answer.programmes = std::move(sink.programmes);
  return answer;
}

StreamAddress AddonSession::StreamUrl(const PVR_CHANNEL& channel) {
  if (!SupportsKind(channel.bIsRadio)) return {StreamAddress::Kind::NotPlayable, std::nullopt};
  const std::string own = FieldText(channel.strStreamURL);
  if (own.empty()) return {StreamAddress::Kind::ReadByAddon, std::nullopt};
  if (!AsksAddonForUrl(own)) return {StreamAddress::Kind::FromRecord, own};
  const char* url = Require(Table().GetLiveStreamURL, "GetLiveStreamURL")(channel);
  // Null becomes "no URL", while an empty string from the add-on is passed on as a URL that is
  // present but empty.
  if (url == nullptr) return {StreamAddress::Kind::FromAddon, std::nullopt};
  return {StreamAddress::Kind::FromAddon, std::string(url)};
}

}  // namespace pvrhost
