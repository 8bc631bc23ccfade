// SPDX-License-Identifier: GPL-2.0-or-later
// What one entry-point call transfers to the host. The handle given to the add-on
// names the sink; a transfer through a handle that names no live sink is dropped,
// so a confused add-on cannot make the host write through a stray pointer.
#pragma once

#include <ctime>
#include <exception>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "host/pvr_api.h"

namespace pvrhost {

// A guide entry with its texts copied: the add-on's pointers die with the transfer.
// Every field of the add-on's record is kept.
struct Programme {
  unsigned int broadcastId = 0;
  unsigned int channelNumber = 0;
  time_t start = 0;
  time_t end = 0;
  std::string title;
  std::string plotOutline;
  std::string plot;
  std::string iconPath;
  std::string genreDescription;
  std::string episodeName;
  int genreType = 0;
  int genreSubType = 0;
  time_t firstAired = 0;
  int parentalRating = 0;
  int starRating = 0;
  bool notify = false;
  int seriesNumber = 0;
  int episodeNumber = 0;
  int episodePartNumber = 0;
};

Programme CopyProgramme(const EPG_TAG& tag);

// A group member without its 1 KiB group name, which the host knows already: what a
// line-up of tens of thousands of members can afford to keep.
struct GroupMember {
  unsigned int channelId = 0;
  unsigned int channelNumber = 0;
};

class SinkRegistry;

class TransferSink {
 public:
  explicit TransferSink(SinkRegistry& registry);
  ~TransferSink();
  TransferSink(const TransferSink&) = delete;
  TransferSink& operator=(const TransferSink&) = delete;

  ADDON_HANDLE Handle() { return &handle_; }

  // Channels go to `onChannel` as they arrive when it is set, else into `channels`.
  std::function<void(const PVR_CHANNEL&)> onChannel;
  std::vector<PVR_CHANNEL> channels;
  std::vector<PVR_CHANNEL_GROUP> groups;
  std::vector<GroupMember> members;
  std::vector<Programme> programmes;

  // Nothing may be thrown into the add-on: what a transfer threw waits here for the
  // call to return. The first one is kept.
  void Fail(std::exception_ptr failure);
  void RethrowFailure() const;

 private:
  SinkRegistry& registry_;
  ADDON_HANDLE_STRUCT handle_;
  std::exception_ptr failure_;
};

class SinkRegistry {
 public:
  // Runs deliver(sink) under the registry's lock when `handle` names a live sink.
  template <typename Store>
  bool Deliver(ADDON_HANDLE handle, Store&& deliver) {
    if (handle == nullptr) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = live_.find(handle->dataAddress);
    if (found == live_.end()) return false;
    deliver(*static_cast<TransferSink*>(*found));
    return true;
  }

 private:
  friend class TransferSink;
  std::mutex mutex_;
  std::set<void*> live_;
};

}  // namespace pvrhost
