// SPDX-License-Identifier: GPL-2.0-or-later
// libXBMC_addon stand-in: registration, logging, settings, notifications and
// strings, forwarded to the host program named in the callback block.
#include <cstdlib>
#include <cstring>

#include "forward.h"

using namespace hostkit_standin;

namespace {

// Exports the C functions that an add-on calls for general host services. The forwarding ones look
// up a callback in the block and pass it the host pointer; without a callback they do nothing or
// give a failure or empty answer. Returned texts are heap copies made here, so XBMC_free_string
// can release them.
char* CopyString(const char* text) { return strdup(text != nullptr ? text : ""); }

}  // namespace

// Null when the callback is missing, the host refuses or memory runs out.
HOSTKIT_EXPORT void* XBMC_register_me(void* callbacks) {
  return Register(callbacks, AddonCallback(callbacks, &HostKitAddonApi::registerMe));
}

// Frees the registration even when there is no callback to tell.
HOSTKIT_EXPORT void XBMC_unregister_me(void* callbacks, void* registration) {
  Unregister(callbacks, registration, AddonCallback(callbacks, &HostKitAddonApi::unregisterMe));
}

HOSTKIT_EXPORT void XBMC_log(void* callbacks, void*, int level, const char* message) {
  if (auto log = AddonCallback(callbacks, &HostKitAddonApi::log))
    log(HostOf(callbacks), level, message);
}

HOSTKIT_EXPORT bool XBMC_get_setting(void* callbacks, void*, const char* name, void* value) {
  auto getSetting = AddonCallback(callbacks, &HostKitAddonApi::getSetting);
  // The null test must come first, since HostOf dereferences the block.
  return getSetting != nullptr && getSetting(HostOf(callbacks), name, value);
}

HOSTKIT_EXPORT void XBMC_queue_notification(void* callbacks, void*, int level,
                                            const char* message) {
  if (auto notify = AddonCallback(callbacks, &HostKitAddonApi::queueNotification)) {
    notify(HostOf(callbacks), level, message);
  }
}

HOSTKIT_EXPORT char* XBMC_unknown_to_utf8(void*, void*, const char* text) {
  return CopyString(text);
}

// The add-on owns the answer and frees it with XBMC_free_string.
HOSTKIT_EXPORT const char* XBMC_get_localized_string(void* callbacks, void*, int code) {
  auto lookup = AddonCallback(callbacks, &HostKitAddonApi::getLocalizedString);
  // An unknown code makes the lookup return null, which becomes an allocated "" here.
  return CopyString(lookup != nullptr ? lookup(HostOf(callbacks), code) : nullptr);
}

HOSTKIT_EXPORT void XBMC_free_string(void*, void*, char* text) { std::free(text); }

// A copy, not the literal, so that it can be freed like the other texts.
HOSTKIT_EXPORT const char* XBMC_get_dvd_menu_language(void*, void*) { return CopyString("en"); }
