// SPDX-License-Identifier: GPL-2.0-or-later
// The contract between our stand-in helper libraries (libXBMC_addon, libXBMC_pvr)
// and a host program (tests, pvrhost, demo, benchmarks).
//
// An add-on only ever reads the first member of the callback block (the helper
// base path) and passes the block on to the helper libraries untouched. Our
// stand-in libraries find the host program's callbacks in the rest of it and
// forward every call there, the way the real helpers forward into XBMC.
#pragma once

#include "host/pvr_api.h"

extern "C" {

struct HostKitAddonApi {
  // XBMC_register_me: false makes it answer a null registration block.
  bool (*registerMe)(void* host);
  // XBMC_unregister_me: whether a registration block came with the call.
  void (*unregisterMe)(void* host, bool hadRegistration);
  void (*log)(void* host, int level, const char* message);
  // value: a buffer of 1024 bytes for a text setting.
  bool (*getSetting)(void* host, const char* name, void* value);
  void (*queueNotification)(void* host, int level, const char* message);
  // The string with id `code`, or null; the text lives as long as the host.
  const char* (*getLocalizedString)(void* host, int code);
};

struct HostKitPvrApi {
  bool (*registerMe)(void* host);
  void (*unregisterMe)(void* host, bool hadRegistration);
  void (*transferChannel)(void* host, ADDON_HANDLE handle, const PVR_CHANNEL* channel);
  void (*transferChannelGroup)(void* host, ADDON_HANDLE handle, const PVR_CHANNEL_GROUP* group);
  void (*transferChannelGroupMember)(void* host, ADDON_HANDLE handle,
                                     const PVR_CHANNEL_GROUP_MEMBER* member);
  void (*transferEpgEntry)(void* host, ADDON_HANDLE handle, const EPG_TAG* tag);
};

struct HostKitCallbackBlock {
  const char* libBasePath;  // must stay first: the add-on reads it
  void* host;               // handed back to every callback
  const HostKitAddonApi* addonApi;
  const HostKitPvrApi* pvrApi;
};

}  // extern "C"
