// SPDX-License-Identifier: GPL-2.0-or-later
// A host as lean as the stand-in helpers allow, so that timings are the
// add-on's: settings from two fixed strings, every other add-on callback a
// no-op, and transfers that only count records (and read a byte of each, as a
// host must) into the sink the call's handle names. Nothing allocates, nothing locks, unless a
// sink is told to keep the guide's titles, as XBMC and Kodi copy them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host/pvr_api.h"
#include "hostkit/callback_block.h"

namespace bench {

struct TransferCounts {
  std::size_t channels = 0;
  std::size_t groups = 0;
  std::size_t members = 0;
  std::size_t epgEntries = 0;
  unsigned char touched = 0;  // a byte of each record, so none goes unread

  std::size_t Records() const { return channels + groups + members + epgEntries; }
};

// Where one call's transfers go; one per calling thread.
class TransferSink {
 public:
  TransferSink();
  TransferSink(const TransferSink&) = delete;
  TransferSink& operator=(const TransferSink&) = delete;

  ADDON_HANDLE Handle() { return &handle_; }
  // Groups transferred from now on are also copied into `buffer`, up to `capacity`.
  void CaptureGroups(PVR_CHANNEL_GROUP* buffer, std::size_t capacity);
  std::size_t CapturedGroups() const { return captured_; }
  // The titles of the guide entries transferred from now on are copied into `titles`.
  void KeepTitles(std::vector<std::string>* titles) { titles_ = titles; }

  TransferCounts counts;

 private:
  friend struct BenchHostCallbacks;
  ADDON_HANDLE_STRUCT handle_;
  PVR_CHANNEL_GROUP* groupBuffer_ = nullptr;
  std::size_t groupCapacity_ = 0;
  std::size_t captured_ = 0;
  std::vector<std::string>* titles_ = nullptr;
};

class BenchHost {
 public:
  BenchHost(std::string login = "demo", std::string password = "demo");
  BenchHost(const BenchHost&) = delete;
  BenchHost& operator=(const BenchHost&) = delete;

  void* Callbacks() { return &block_; }
  void* Properties() { return &properties_; }

 private:
  friend struct BenchHostCallbacks;
  const std::string basePath_;
  const std::string clientPath_;
  const std::string login_;
  const std::string password_;
  HostKitCallbackBlock block_;
  PVR_PROPERTIES properties_;
};

}  // namespace bench
