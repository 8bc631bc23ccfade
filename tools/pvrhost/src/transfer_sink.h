// What one entry-point call transfers to the host. The handle given to the add-on
// names the sink; a transfer through a handle that names no live sink is dropped,
// so a confused add-on cannot make the host write through a stray pointer.
#pragma once

#include <ctime>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "host/pvr_api.h"

namespace pvrhost {

// A guide entry with its texts copied: the add-on's pointers die with the transfer.
struct Programme {
  unsigned int broadcastId = 0;
  unsigned int channelNumber = 0;
  time_t start = 0;
  time_t end = 0;
  std::string title;
  std::string plotOutline;
  std::string plot;
  std::string iconPath;
  std::string genre;
  std::string episodeName;
  int genreType = 0;
  int genreSubType = 0;
  int parentalRating = 0;
  int starRating = 0;
  int seriesNumber = 0;
  int episodeNumber = 0;
};

Programme CopyProgramme(const EPG_TAG& tag);

class SinkRegistry;

class TransferSink {
 public:
  explicit TransferSink(SinkRegistry& registry);
  ~TransferSink();
  TransferSink(const TransferSink&) = delete;
  TransferSink& operator=(const TransferSink&) = delete;

  ADDON_HANDLE Handle() { return &handle_; }

  std::vector<PVR_CHANNEL> channels;
  std::vector<PVR_CHANNEL_GROUP> groups;
  std::vector<PVR_CHANNEL_GROUP_MEMBER> members;
  std::vector<Programme> programmes;

 private:
  SinkRegistry& registry_;
  ADDON_HANDLE_STRUCT handle_;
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
