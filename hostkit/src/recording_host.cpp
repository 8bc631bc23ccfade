// SPDX-License-Identifier: GPL-2.0-or-later
#include "hostkit/recording_host.h"

#include <algorithm>
#include <cstring>

#include "recording_host_callbacks.h"

namespace hostkit {
namespace {

// Keeps a log in memory of what the add-on reports and answers its registrations, setting reads
// and text lookups from values a test sets beforehand. The callback block carries this object's
// address as `host`, which is how a call finds its way back here. One mutex guards the events,
// settings, refusal flags, texts and observers. Observers are copied under that mutex and called
// after it is released.
constexpr std::size_t kSettingBufferSize = 1024;  // what the add-on hands in for a text setting

// Not created: this add-on never reads it.
constexpr const char* kDefaultUserPath = HOSTKIT_USERDATA_DIR;

}  // namespace

// `block_` points into `libBasePath_`, so that member must stay declared before it. Copying is
// deleted, which keeps both that pointer and `this` valid.
RecordingHost::RecordingHost(std::string libBasePath)
    : libBasePath_(std::move(libBasePath)),
      block_{libBasePath_.c_str(), this, detail::RecordingAddonApi(), detail::RecordingPvrApi()} {
  SetProperties(kDefaultUserPath, DefaultAddonDirectory());
}

void RecordingHost::SetSetting(const std::string& name, const std::string& value) {
  std::lock_guard<std::mutex> lock(mutex_);
  settings_[name] = value;
}

void RecordingHost::RemoveSetting(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  settings_.erase(name);
}

void RecordingHost::RefuseAddonRegistration(bool refuse) {
  std::lock_guard<std::mutex> lock(mutex_);
  refuseAddon_ = refuse;
}

void RecordingHost::RefusePvrRegistration(bool refuse) {
  std::lock_guard<std::mutex> lock(mutex_);
  refusePvr_ = refuse;
}

void* RecordingHost::Callbacks() { return &block_; }

void* RecordingHost::Properties() { return &properties_; }

// The pointers are renewed after the moves because assigning to the strings can free their old
// buffers. Text pointers taken from the properties before a second call must not be used after it.
void RecordingHost::SetProperties(std::string userPath, std::string clientPath) {
  std::lock_guard<std::mutex> lock(mutex_);
  userPath_ = std::move(userPath);
  clientPath_ = std::move(clientPath);
  properties_.strUserPath = userPath_.c_str();
  properties_.strClientPath = clientPath_.c_str();
}

void RecordingHost::Mark(const std::string& text) { Record({Event::Kind::Marker, 0, text, false}); }

std::vector<Event> RecordingHost::Events() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return events_;
}

std::vector<std::pair<int, std::string>> RecordingHost::Notifications() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::pair<int, std::string>> notifications;
  for (const Event& event : events_) {
    if (event.kind == Event::Kind::Notification)
      notifications.emplace_back(event.level, event.text);
  }
  return notifications;
}

void RecordingHost::ClearEvents() {
  std::lock_guard<std::mutex> lock(mutex_);
  events_.clear();
}

void RecordingHost::SetLocalizedString(int code, const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A new code gets a null slot here. An existing text moves to `retired_` with its heap address
  // unchanged, so pointers already handed out stay valid.
  auto& slot = localized_[code];
  if (slot) retired_.push_back(std::move(slot));
  slot = std::make_unique<const std::string>(text);
}

void RecordingHost::SetLogObserver(std::function<void(int, const std::string&)> observer) {
  std::lock_guard<std::mutex> lock(mutex_);
  logObserver_ = std::move(observer);
}

void RecordingHost::SetTransferObserver(std::function<void(const std::string&)> observer) {
  std::lock_guard<std::mutex> lock(mutex_);
  transferObserver_ = std::move(observer);
}

void RecordingHost::Transferred(const std::string& kind) {
  std::function<void(const std::string&)> observer;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Calling a copy lets the observer use this host's locking methods without deadlock.
    observer = transferObserver_;
  }
  if (observer) observer(kind);
}

void RecordingHost::Record(Event event) {
  std::lock_guard<std::mutex> lock(mutex_);
  events_.push_back(std::move(event));
}

// The observer runs outside the lock: while it holds the add-on, the test still reads events.
void RecordingHost::Log(int level, std::string text) {
  std::function<void(int, const std::string&)> observer;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // `text` is copied, not moved, because the observer still needs it below.
    events_.push_back({Event::Kind::Log, level, text, false});
    observer = logObserver_;
  }
  if (observer) observer(level, text);
}

bool RecordingHost::Register(Event::Kind kind) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A refused attempt is recorded too.
  events_.push_back({kind, 0, "", false});
  return kind == Event::Kind::AddonRegister ? !refuseAddon_ : !refusePvr_;
}

// Only the name is recorded: values include passwords.
bool RecordingHost::ReadSetting(const char* name, void* value) {
  if (name == nullptr) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  // Recorded before the lookup, so reads of unset names show up as well.
  events_.push_back({Event::Kind::SettingRead, 0, name, false});
  const auto found = settings_.find(name);
  // On false the caller's buffer is left untouched.
  if (found == settings_.end() || value == nullptr) return false;
  auto* buffer = static_cast<char*>(value);
  // Leaves room for the terminator: a 2000-byte value is cut to 1023 bytes, with the zero at index
  // 1023.
  const std::size_t length = std::min(found->second.size(), kSettingBufferSize - 1);
  std::memcpy(buffer, found->second.data(), length);
  buffer[length] = '\0';
  return true;
}

const char* RecordingHost::LocalizedString(int code) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found = localized_.find(code);
  return found != localized_.end() ? found->second->c_str() : nullptr;
}

}  // namespace hostkit
