// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/xbmc_pvr_helper.h"

#include <iterator>

namespace {
// Every symbol XBMC's PVR helper library offers; all must resolve, in this order.
const char* const kSymbols[] = {
    "PVR_register_me",
    "PVR_unregister_me",
    "PVR_transfer_epg_entry",
    "PVR_transfer_channel_entry",
    "PVR_transfer_timer_entry",
    "PVR_transfer_recording_entry",
    "PVR_add_menu_hook",
    "PVR_recording",
    "PVR_trigger_timer_update",
    "PVR_trigger_recording_update",
    "PVR_trigger_channel_update",
    "PVR_trigger_channel_groups_update",
    "PVR_trigger_epg_update",
    "PVR_transfer_channel_group",
    "PVR_transfer_channel_group_member",
};
enum Slot {
  kTransferEpg = 2,
  kTransferChannel = 3,
  kTransferGroup = 13,
  kTransferMember = 14,
};
}  // namespace

bool CHelper_libXBMC_pvr::RegisterMe(void* callbacks) {
  void* slots[std::size(kSymbols)] = {};
  if (!m_registration.Register(callbacks, "library.xbmc.pvr", "libXBMC_pvr", kSymbols,
                               std::size(kSymbols), slots))
    return false;
  m_transferEpg = reinterpret_cast<TransferFn<EPG_TAG>>(slots[kTransferEpg]);
  m_transferChannel = reinterpret_cast<TransferFn<PVR_CHANNEL>>(slots[kTransferChannel]);
  m_transferGroup = reinterpret_cast<TransferFn<PVR_CHANNEL_GROUP>>(slots[kTransferGroup]);
  m_transferMember = reinterpret_cast<TransferFn<PVR_CHANNEL_GROUP_MEMBER>>(slots[kTransferMember]);
  return true;
}

void CHelper_libXBMC_pvr::TransferChannelEntry(ADDON_HANDLE handle, const PVR_CHANNEL* channel) {
  Transfer(m_transferChannel, handle, channel);
}

void CHelper_libXBMC_pvr::TransferChannelGroup(ADDON_HANDLE handle,
                                               const PVR_CHANNEL_GROUP* group) {
  Transfer(m_transferGroup, handle, group);
}

void CHelper_libXBMC_pvr::TransferChannelGroupMember(ADDON_HANDLE handle,
                                                     const PVR_CHANNEL_GROUP_MEMBER* member) {
  Transfer(m_transferMember, handle, member);
}

void CHelper_libXBMC_pvr::TransferEpgEntry(ADDON_HANDLE handle, const EPG_TAG* tag) {
  Transfer(m_transferEpg, handle, tag);
}
