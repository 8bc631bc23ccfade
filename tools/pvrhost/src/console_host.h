// A host for a PVR add-on on the console: the callbacks behind the stand-in
// helper libraries, done for real. Logs and notifications go to stderr,
// settings come from a SettingsStore, strings from the add-on's strings.po,
// transfers land in the TransferSink their handle names. Thread-safe.
#pragma once

#include <mutex>
#include <string>

#include "host/pvr_api.h"
#include "hostkit/callback_block.h"
#include "po_strings.h"
#include "settings_store.h"
#include "transfer_sink.h"

namespace pvrhost {

class ConsoleHost {
 public:
  // verbosity 0: errors only ... 3: everything down to debug.
  ConsoleHost(std::string libBasePath, int verbosity, SettingsStore& settings, StringTable strings);
  ConsoleHost(const ConsoleHost&) = delete;
  ConsoleHost& operator=(const ConsoleHost&) = delete;

  void* Callbacks() { return &block_; }
  void* Properties() { return &properties_; }
  void SetProperties(std::string userPath, std::string clientPath);

  SinkRegistry& Sinks() { return sinks_; }

  // The host's own messages, at a log level, through the same channel as the add-on's.
  void Log(int level, const std::string& message);
  void Notify(int level, const std::string& message);
  bool ReadSetting(const char* name, void* value);
  const char* LocalizedString(int code) const;

 private:
  const std::string libBasePath_;
  const int verbosity_;
  SettingsStore& settings_;
  const StringTable strings_;
  SinkRegistry sinks_;
  std::mutex outputMutex_;
  std::string userPath_;
  std::string clientPath_;
  PVR_PROPERTIES properties_{};
  HostKitCallbackBlock block_;
};

}  // namespace pvrhost
