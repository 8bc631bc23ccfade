// SPDX-License-Identifier: GPL-2.0-or-later
// libXBMC_pvr stand-in: registration and the transfers a host records; the
// rest are notifications a recording host has no use for.
#include "forward.h"

using namespace hostkit_standin;

// Exports the C functions that an add-on calls for PVR services. Registration and the transfers of
// EPG entries, channels, groups and group members go through the callback block to the host. The
// remaining functions are empty but still exported, so a lookup by name finds them.
HOSTKIT_EXPORT void* PVR_register_me(void* callbacks) {
  return Register(callbacks, PvrCallback(callbacks, &HostKitPvrApi::registerMe));
}

// The host is told whether registration was non-null, and the block is freed afterwards in either
// case.
HOSTKIT_EXPORT void PVR_unregister_me(void* callbacks, void* registration) {
  Unregister(callbacks, registration, PvrCallback(callbacks, &HostKitPvrApi::unregisterMe));
}

// Handle and tag pass through unchecked, null included; the recording host counts a null tag as a
// stray. Without a callback the entry is dropped silently.
HOSTKIT_EXPORT void PVR_transfer_epg_entry(void* callbacks, void*, ADDON_HANDLE handle,
                                           const EPG_TAG* tag) {
  if (auto transfer = PvrCallback(callbacks, &HostKitPvrApi::transferEpgEntry)) {
    transfer(HostOf(callbacks), handle, tag);
  }
}

HOSTKIT_EXPORT void PVR_transfer_channel_entry(void* callbacks, void*, ADDON_HANDLE handle,
                                               const PVR_CHANNEL* channel) {
  if (auto transfer = PvrCallback(callbacks, &HostKitPvrApi::transferChannel)) {
    transfer(HostOf(callbacks), handle, channel);
  }
}

// Dropped before reaching the host, so a timer is neither recorded nor counted as a stray.
HOSTKIT_EXPORT void PVR_transfer_timer_entry(void*, void*, ADDON_HANDLE, const PVR_TIMER*) {}

HOSTKIT_EXPORT void PVR_transfer_recording_entry(void*, void*, ADDON_HANDLE, const PVR_RECORDING*) {
}

HOSTKIT_EXPORT void PVR_add_menu_hook(void*, void*, PVR_MENUHOOK*) {}

HOSTKIT_EXPORT void PVR_recording(void*, void*, const char*, const char*, bool) {}

HOSTKIT_EXPORT void PVR_trigger_timer_update(void*, void*) {}

HOSTKIT_EXPORT void PVR_trigger_recording_update(void*, void*) {}

HOSTKIT_EXPORT void PVR_trigger_channel_update(void*, void*) {}

HOSTKIT_EXPORT void PVR_trigger_channel_groups_update(void*, void*) {}

HOSTKIT_EXPORT void PVR_trigger_epg_update(void*, void*) {}

HOSTKIT_EXPORT void PVR_transfer_channel_group(void* callbacks, void*, ADDON_HANDLE handle,
                                               const PVR_CHANNEL_GROUP* group) {
  if (auto transfer = PvrCallback(callbacks, &HostKitPvrApi::transferChannelGroup)) {
    transfer(HostOf(callbacks), handle, group);
  }
}

// Members travel separately from groups, and nothing here requires the group to have been sent
// first.
HOSTKIT_EXPORT void PVR_transfer_channel_group_member(void* callbacks, void*, ADDON_HANDLE handle,
                                                      const PVR_CHANNEL_GROUP_MEMBER* member) {
  if (auto transfer = PvrCallback(callbacks, &HostKitPvrApi::transferChannelGroupMember)) {
    transfer(HostOf(callbacks), handle, member);
  }
}
