// SPDX-License-Identifier: GPL-2.0-or-later
// A host for a PVR add-on on the console: the callbacks behind the stand-in
// helper libraries, done for real. Log lines and notifications go to stderr, made
// safe for the terminal and marked with whose they are ("pvr.dunelo: ..." for the
// add-on's, "pvrhost: ..." for the host's own); settings come from a SettingsStore,
// strings from the add-on's strings.po, transfers land in the TransferSink their
// handle names. Nothing is thrown back into the add-on. Thread-safe.
#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

#include "host/pvr_api.h"
#include "hostkit/callback_block.h"
#include "po_strings.h"
#include "settings_store.h"
#include "transfer_sink.h"

namespace pvrhost {

class ConsoleHost {
 public:
  // verbosity 0: error lines only ... 3: everything down to debug.
  ConsoleHost(std::string addonId, std::string libBasePath, int verbosity, SettingsStore& settings,
              StringTable strings);
  ConsoleHost(const ConsoleHost&) = delete;
  ConsoleHost& operator=(const ConsoleHost&) = delete;

  void* Callbacks() { return &block_; }
  void* Properties() { return &properties_; }
  void SetProperties(std::string userPath, std::string clientPath);
  const std::string& HelperBasePath() const { return libBasePath_; }

  SinkRegistry& Sinks() { return sinks_; }

  // The host's own messages, at a log level.
  void Log(int level, const std::string& message);
  // A message of the host's that shows at every verbosity, as its error lines do.
  void Note(const std::string& message) { Log(ADDON::LOG_ERROR, message); }
  // What the add-on writes through XBMC_log.
  void AddonLog(int level, const std::string& message);
  void Notify(int level, const std::string& message);
  bool ReadSetting(const char* name, void* value);
  const char* LocalizedString(int code) const;

  void NoteRegistration(bool pvrHelper);
  // Whether the add-on registered with both helper libraries since it was loaded.
  bool HelpersRegistered() const { return addonRegistered_ && pvrRegistered_; }
  // The add-on's latest error notification, else its latest of any level.
  std::optional<std::string> LastNotification() const;

 private:
  void Write(const std::string& source, int level, const std::string& message);

  const std::string addonId_;
  const std::string libBasePath_;
  const int verbosity_;
  SettingsStore& settings_;
  const StringTable strings_;
  SinkRegistry sinks_;
  mutable std::mutex outputMutex_;
  std::optional<std::string> lastNotification_;       // guarded by outputMutex_
  std::optional<std::string> lastErrorNotification_;  // guarded by outputMutex_
  std::atomic<bool> addonRegistered_{false};
  std::atomic<bool> pvrRegistered_{false};
  std::string userPath_;
  std::string clientPath_;
  PVR_PROPERTIES properties_{};
  HostKitCallbackBlock block_;
};

}  // namespace pvrhost
