// SPDX-License-Identifier: GPL-2.0-or-later
#include "bench_host.h"

#include <algorithm>
#include <cstring>

#include "hostkit/paths.h"

namespace bench {

// Static functions, because the tables below take plain function pointers. The object a call
// belongs to arrives as a void pointer or inside the handle, and friendship opens the private
// members of BenchHost and TransferSink.
struct BenchHostCallbacks {
  static constexpr std::size_t kSettingBufferSize = 1024;

  static BenchHost& Of(void* host) { return *static_cast<BenchHost*>(host); }

  // Finds the sink again through the pointer its constructor stored in the handle. A null handle
  // gives a null sink, and the callbacks then drop the record.
  static TransferSink* SinkOf(ADDON_HANDLE handle) {
    return handle != nullptr ? static_cast<TransferSink*>(handle->dataAddress) : nullptr;
  }

  static bool Register(void*) { return true; }
  static void Unregister(void*, bool) {}
  static void Log(void*, int, const char*) {}
  static void Notify(void*, int, const char*) {}
  static const char* LocalizedString(void*, int) { return nullptr; }

  static bool GetSetting(void* host, const char* name, void* value) {
    const BenchHost& self = Of(host);
    // Stays null for a name other than the two known settings; the call then returns false and
    // leaves value untouched.
    const std::string* text = nullptr;
    if (name != nullptr && std::strcmp(name, "login") == 0) {
      text = &self.login_;
    } else if (name != nullptr && std::strcmp(name, "password") == 0) {
      text = &self.password_;
    }
    if (text == nullptr || value == nullptr) {
      return false;
    }
    // No buffer size is passed in, so value must have room for kSettingBufferSize bytes. At most
    // 1023 are copied, which leaves one for the terminator: "demo" copies 4 bytes and ends at
    // index 4.
    const std::size_t length = std::min(text->size(), kSettingBufferSize - 1);
    std::memcpy(value, text->data(), length);
    static_cast<char*>(value)[length] = '\0';
    return true;
  }

  static void Channel(void*, ADDON_HANDLE handle, const PVR_CHANNEL* channel) {
    if (TransferSink* sink = SinkOf(handle); sink != nullptr && channel != nullptr) {
      ++sink->counts.channels;
      sink->counts.touched ^= static_cast<unsigned char>(channel->strChannelName[0]);
    }
  }

  static void Group(void*, ADDON_HANDLE handle, const PVR_CHANNEL_GROUP* group) {
    if (TransferSink* sink = SinkOf(handle); sink != nullptr && group != nullptr) {
      ++sink->counts.groups;
      sink->counts.touched ^= static_cast<unsigned char>(group->strGroupName[0]);
      // Beyond the capacity a group is still counted but not copied, so counts.groups can exceed
      // captured_. The default capacity of 0 copies nothing.
      if (sink->captured_ < sink->groupCapacity_) {
        std::memcpy(&sink->groupBuffer_[sink->captured_++], group, sizeof *group);
      }
    }
  }

  static void Member(void*, ADDON_HANDLE handle, const PVR_CHANNEL_GROUP_MEMBER* member) {
    if (TransferSink* sink = SinkOf(handle); sink != nullptr && member != nullptr) {
      ++sink->counts.members;
      // The low byte of the id serves here, where the other records give the first byte of a name
      // or title.
      sink->counts.touched ^= static_cast<unsigned char>(member->iChannelUniqueId);
    }
  }

  static void Epg(void*, ADDON_HANDLE handle, const EPG_TAG* tag) {
    if (TransferSink* sink = SinkOf(handle); sink != nullptr && tag != nullptr) {
      ++sink->counts.epgEntries;
      sink->counts.touched ^=
          tag->strTitle != nullptr ? static_cast<unsigned char>(*tag->strTitle) : 0;
      // A null title is kept as an empty string, so the titles stay in step with the entries
      // counted since KeepTitles.
      if (sink->titles_ != nullptr) sink->titles_->emplace_back(tag->strTitle ? tag->strTitle : "");
    }
  }
};

namespace {

// The entries are matched by position. Log and Notify have the same signature, so the compiler
// would not notice the two being swapped.
const HostKitAddonApi kAddonApi{
    &BenchHostCallbacks::Register, &BenchHostCallbacks::Unregister,
    &BenchHostCallbacks::Log,      &BenchHostCallbacks::GetSetting,
    &BenchHostCallbacks::Notify,   &BenchHostCallbacks::LocalizedString,
};

const HostKitPvrApi kPvrApi{
    &BenchHostCallbacks::Register, &BenchHostCallbacks::Unregister, &BenchHostCallbacks::Channel,
    &BenchHostCallbacks::Group,    &BenchHostCallbacks::Member,     &BenchHostCallbacks::Epg,
};

}  // namespace

// The handle points back at this very object, so a copied sink would carry a handle that still
// names the original; hence the deleted copy operations.
TransferSink::TransferSink() : handle_{nullptr, this, 0} {}

// Capturing restarts at the front of the buffer, which the caller owns and must keep alive while
// groups are transferred.
void TransferSink::CaptureGroups(PVR_CHANNEL_GROUP* buffer, std::size_t capacity) {
  groupBuffer_ = buffer;
  groupCapacity_ = capacity;
  captured_ = 0;
}

// The block and the properties hold pointers into the path strings and to this object. Members are
// initialised in the order of their declaration, so the strings must stay declared ahead of both.
BenchHost::BenchHost(std::string login, std::string password)
    : basePath_(hostkit::HelperBasePath()),
      clientPath_(hostkit::DefaultAddonDirectory()),
      login_(std::move(login)),
      password_(std::move(password)),
      block_{basePath_.c_str(), this, &kAddonApi, &kPvrApi},
      // The add-on keeps nothing under the user path; the client path is its own folder.
      properties_{clientPath_.c_str(), clientPath_.c_str()} {}

}  // namespace bench
