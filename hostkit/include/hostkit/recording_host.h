// SPDX-License-Identifier: GPL-2.0-or-later
// A host that records everything an add-on tells it and answers settings from
// a map. Thread-safe: an add-on may log or transfer from many threads at once.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "host/pvr_api.h"
#include "hostkit/callback_block.h"
#include "hostkit/collector.h"
#include "hostkit/event.h"
#include "hostkit/paths.h"

namespace hostkit {

class RecordingHost {
 public:
  explicit RecordingHost(std::string libBasePath = HelperBasePath());
  RecordingHost(const RecordingHost&) = delete;
  RecordingHost& operator=(const RecordingHost&) = delete;

  void SetSetting(const std::string& name, const std::string& value);
  void RemoveSetting(const std::string& name);
  void RefuseAddonRegistration(bool refuse);
  void RefusePvrRegistration(bool refuse);

  void* Callbacks();   // the HostKitCallbackBlock*, stable for the host's life
  void* Properties();  // a PVR_PROPERTIES* whose strings the host owns
  void SetProperties(std::string userPath, std::string clientPath);

  void Mark(const std::string& text);  // orders host events against outside ones
  std::vector<Event> Events() const;
  std::vector<std::pair<int, std::string>> Notifications() const;  // (level, text)
  void ClearEvents();
  void SetLocalizedString(int code, const std::string& text);
  // Called on the add-on's thread for each log line once it is recorded, before the host's log
  // callback returns: it may block there to hold the add-on inside the callback.
  void SetLogObserver(std::function<void(int level, const std::string& text)> observer);
  // The same for each transfer once it is filed, with the kind of record: "channel", "group",
  // "member" or "epg".
  void SetTransferObserver(std::function<void(const std::string& kind)> observer);

  // Transfers whose handle named no live Collector.
  int StrayTransfers() const { return strayTransfers_.load(); }

 private:
  friend struct RecordingHostCallbacks;

  void Record(Event event);
  void Log(int level, std::string text);
  bool Register(Event::Kind kind);
  bool ReadSetting(const char* name, void* value);
  const char* LocalizedString(int code);
  void CountStray() { ++strayTransfers_; }
  void Transferred(const std::string& kind);

  const std::string libBasePath_;
  HostKitCallbackBlock block_;

  mutable std::mutex mutex_;
  std::vector<Event> events_;
  std::map<std::string, std::string> settings_;
  // Handed-out texts must outlive a later SetLocalizedString for the same code.
  std::map<int, std::unique_ptr<const std::string>> localized_;
  std::vector<std::unique_ptr<const std::string>> retired_;
  bool refuseAddon_ = false;
  bool refusePvr_ = false;
  std::string userPath_;
  std::string clientPath_;
  PVR_PROPERTIES properties_{};
  std::atomic<int> strayTransfers_{0};
  std::function<void(int, const std::string&)> logObserver_;
  std::function<void(const std::string&)> transferObserver_;
};

}  // namespace hostkit
