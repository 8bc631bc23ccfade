// SPDX-License-Identifier: GPL-2.0-or-later
#include "console_host.h"

#include <cstdio>

#include "textkit/safe_text.h"

namespace pvrhost {
namespace {

// Turns the plain function calls an add-on makes into calls on a ConsoleHost. The two constant
// tables of functions reach the add-on through the host's callback block together with a pointer
// to the host, which comes back as the first argument and is cast here. Records go by way of
// Transfer into the sink their handle names; log lines and notifications are cleaned and written
// to stderr under one mutex. Exceptions are stopped on the way: Guarded answers with a fallback,
// Transfer leaves them in the sink.
ConsoleHost& Of(void* host) { return *static_cast<ConsoleHost*>(host); }

// A null message becomes an empty one, since a std::string must not be built from a null pointer.
std::string Text(const char* text) { return text != nullptr ? text : ""; }

const char* LogLevelName(int level) {
  switch (level) {
    case ADDON::LOG_DEBUG:
      return "debug";
    case ADDON::LOG_INFO:
      return "info";
    case ADDON::LOG_NOTICE:
      return "notice";
    default:
      return "log";
  }
}

const char* QueueLevelName(int level) {
  switch (level) {
    case ADDON::QUEUE_INFO:
      return "notification";
    case ADDON::QUEUE_WARNING:
      return "warning notification";
    case ADDON::QUEUE_ERROR:
      return "error notification";
    default:
      return "notification";
  }
}

// A line of its own however the add-on ended it, and nothing in it a terminal would obey.
std::string OneLine(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  // Line breaks at the end are gone by now, so "ready\r\n" arrives here as "ready"; those in the
  // middle are left to SafeForTerminal.
  return textkit::SafeForTerminal(text);
}

bool AddonRegistered(void* host) {
  // False marks the general helper library, true the PVR one; HelpersRegistered wants both.
  Of(host).NoteRegistration(false);
  return true;
}

bool PvrRegistered(void* host) {
  Of(host).NoteRegistration(true);
  return true;
}

void Unregistered(void*, bool) {}

// The add-on's calls into the host must not see an exception: `fallback` answers instead.
template <typename Fn, typename Answer>
Answer Guarded(Fn fn, Answer fallback) noexcept {
  try {
    return fn();
  } catch (...) {
    return fallback;
  }
}

void AddonLog(void* host, int level, const char* message) {
  Guarded(
      [&] {
        // The string is built inside the lambda, so that a failed allocation is caught by Guarded
        // too.
        Of(host).AddonLog(level, Text(message));
        return true;
      },
      false);
}

bool AddonSetting(void* host, const char* name, void* value) {
  // An exception looks to the add-on just like a setting the host does not know.
  return Guarded([&] { return Of(host).ReadSetting(name, value); }, false);
}

void AddonNotification(void* host, int level, const char* message) {
  Guarded(
      [&] {
        Of(host).Notify(level, Text(message));
        return true;
      },
      false);
}

const char* AddonString(void* host, int code) { return Of(host).LocalizedString(code); }

// Called from inside the add-on: whatever the host's side throws waits in the sink.
template <typename Record, typename Store>
void Transfer(void* host, ADDON_HANDLE handle, const Record* record, Store store) noexcept {
  if (record == nullptr) return;
  try {
    const bool delivered = Of(host).Sinks().Deliver(handle, [&](TransferSink& sink) {
      try {
        store(sink, *record);
      } catch (...) {
        // Stored, not rethrown, because it would otherwise unwind through the add-on's own frames.
        // The outer catch is for what Deliver or Log throw themselves.
        sink.Fail(std::current_exception());
      }
    });
    if (!delivered)
      Of(host).Log(ADDON::LOG_ERROR,
                   "the add-on transferred a record outside of any call; dropped");
  } catch (...) {
    // Not even the message could be written; the record is lost either way.
  }
}

void TransferChannel(void* host, ADDON_HANDLE handle, const PVR_CHANNEL* channel) {
  Transfer(host, handle, channel, [](TransferSink& sink, const PVR_CHANNEL& c) {
    // A sink with onChannel gets the channels one at a time as they arrive, and its list stays
    // empty.
    if (sink.onChannel) {
      sink.onChannel(c);
    } else {
      sink.channels.push_back(c);
    }
  });
}

void TransferGroup(void* host, ADDON_HANDLE handle, const PVR_CHANNEL_GROUP* group) {
  Transfer(host, handle, group,
           [](TransferSink& sink, const PVR_CHANNEL_GROUP& g) { sink.groups.push_back(g); });
}

void TransferMember(void* host, ADDON_HANDLE handle, const PVR_CHANNEL_GROUP_MEMBER* member) {
  Transfer(host, handle, member, [](TransferSink& sink, const PVR_CHANNEL_GROUP_MEMBER& m) {
    sink.members.push_back({m.iChannelUniqueId, m.iChannelNumber});
  });
}

void TransferEpg(void* host, ADDON_HANDLE handle, const EPG_TAG* tag) {
  Transfer(host, handle, tag, [](TransferSink& sink, const EPG_TAG& t) {
    // An EPG_TAG holds its texts as pointers into the add-on's memory, so the struct is not simply
    // stored as channels and groups are, whose texts are arrays inside it.
    sink.programmes.push_back(CopyProgramme(t));
  });
}

const HostKitAddonApi kAddonApi{&AddonRegistered, &Unregistered,      &AddonLog,
                                &AddonSetting,    &AddonNotification, &AddonString};
const HostKitPvrApi kPvrApi{&PvrRegistered, &Unregistered,   &TransferChannel,
                            &TransferGroup, &TransferMember, &TransferEpg};

}  // namespace

// The block keeps pointers to this object and into libBasePath_, which is why the host cannot be
// copied and why libBasePath_ has to be declared before block_. The add-on id is cleaned once
// here, as it starts each line written for the add-on.
ConsoleHost::ConsoleHost(std::string addonId, std::string libBasePath, int verbosity,
                         SettingsStore& settings, StringTable strings)
    : addonId_(textkit::SafeForTerminal(addonId)),
      libBasePath_(std::move(libBasePath)),
      verbosity_(verbosity),
      settings_(settings),
      strings_(std::move(strings)),
      block_{libBasePath_.c_str(), this, &kAddonApi, &kPvrApi} {}

// The properties point into the two member strings, so a second call would invalidate paths an
// add-on still holds. Before the first call both paths are null.
void ConsoleHost::SetProperties(std::string userPath, std::string clientPath) {
  userPath_ = std::move(userPath);
  clientPath_ = std::move(clientPath);
  properties_.strUserPath = userPath_.c_str();
  properties_.strClientPath = clientPath_.c_str();
}

void ConsoleHost::Write(const std::string& source, int level, const std::string& message) {
  // Error lines (and anything above) always show; each step of verbosity adds the next lower level.
  if (level < ADDON::LOG_ERROR - verbosity_) return;
  // Cleaned before the lock is taken, so that other threads wait only for the printing.
  const std::string line = OneLine(message);
  std::lock_guard<std::mutex> lock(outputMutex_);
  if (level >= ADDON::LOG_ERROR) {
    std::fprintf(stderr, "%s: %s\n", source.c_str(), line.c_str());
  } else {
    std::fprintf(stderr, "%s [%s]: %s\n", source.c_str(), LogLevelName(level), line.c_str());
  }
}

void ConsoleHost::Log(int level, const std::string& message) { Write("pvrhost", level, message); }

void ConsoleHost::AddonLog(int level, const std::string& message) {
  Write(addonId_, level, message);
}

// Verbosity does not apply here: a notification is printed at any setting. The cleaned line is
// also what LastNotification returns later.
void ConsoleHost::Notify(int level, const std::string& message) {
  const std::string line = OneLine(message);
  std::lock_guard<std::mutex> lock(outputMutex_);
  std::fprintf(stderr, "%s [%s]: %s\n", addonId_.c_str(), QueueLevelName(level), line.c_str());
  lastNotification_ = line;
  if (level == ADDON::QUEUE_ERROR) lastErrorNotification_ = line;
}

std::optional<std::string> ConsoleHost::LastNotification() const {
  std::lock_guard<std::mutex> lock(outputMutex_);
  // An error outlasts later messages: after the error "login failed" and then the information
  // "retrying", the answer is still "login failed".
  return lastErrorNotification_ ? lastErrorNotification_ : lastNotification_;
}

void ConsoleHost::NoteRegistration(bool pvrHelper) {
  (pvrHelper ? pvrRegistered_ : addonRegistered_) = true;
}

bool ConsoleHost::ReadSetting(const char* name, void* value) {
  if (name == nullptr) return false;
  const bool answered = settings_.Answer(name, value);
  // Only the name is logged and never the value, which may be a password.
  Log(ADDON::LOG_DEBUG, std::string("setting '") + name + (answered ? "' answered" : "' unknown"));
  return answered;
}

const char* ConsoleHost::LocalizedString(int code) const {
  const auto found = strings_.find(code);
  // The pointer leads into the host's constant table and is good for as long as the host lives; an
  // unknown code gives null.
  return found != strings_.end() ? found->second.c_str() : nullptr;
}

}  // namespace pvrhost
