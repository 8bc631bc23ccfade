/*
 * Loads XBMC's PVR helper library at run time and passes channels, groups, group members and guide
 * entries to the host through it. RegisterMe resolves the functions and obtains the registration
 * handle; each transfer method then adds that handle and the stored callbacks to its arguments.
 * The destructor unregisters with the same pair.
 */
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
// Positions in kSymbols, written out because the entries from 4 to 12 are resolved but not used
// here. For example, 13 is "PVR_transfer_channel_group". A symbol inserted above a used one shifts
// these numbers.
enum Slot {
  kRegister = 0,
  kUnregister = 1,
  kTransferEpg = 2,
  kTransferChannel = 3,
  kTransferGroup = 13,
  kTransferMember = 14,
};
}  // namespace

CHelper_libXBMC_pvr::~CHelper_libXBMC_pvr() {
  if (m_library.IsOpen() && m_unregisterMe) m_unregisterMe(m_callbacks, m_registration);
}

bool CHelper_libXBMC_pvr::RegisterMe(void* callbacks) {
  m_callbacks = callbacks;
  const char* basePath = callbacks ? *static_cast<const char* const*>(callbacks) : nullptr;
  if (!m_library.Open(HelperLibraryPath(basePath, "library.xbmc.pvr", "libXBMC_pvr")))
    return false;

  void* slots[std::size(kSymbols)] = {};
  const bool resolved = m_library.ResolveAll(kSymbols, std::size(kSymbols), slots);
  // Stored before the early return, so the destructor can still call it when another symbol is
  // missing.
  m_unregisterMe = reinterpret_cast<UnregisterFn>(slots[kUnregister]);
  if (!resolved) return false;
  m_registerMe = reinterpret_cast<RegisterFn>(slots[kRegister]);
  m_transferEpg = reinterpret_cast<TransferFn<EPG_TAG>>(slots[kTransferEpg]);
  m_transferChannel = reinterpret_cast<TransferFn<PVR_CHANNEL>>(slots[kTransferChannel]);
  m_transferGroup = reinterpret_cast<TransferFn<PVR_CHANNEL_GROUP>>(slots[kTransferGroup]);
  m_transferMember = reinterpret_cast<TransferFn<PVR_CHANNEL_GROUP_MEMBER>>(slots[kTransferMember]);

  // A null registration counts as failure even though every symbol resolved.
  m_registration = m_registerMe(m_callbacks);
  return m_registration != nullptr;
}

// Like the other transfers, does nothing when its function was not resolved, and the caller is not
// told. `handle` goes through unchanged.
void CHelper_libXBMC_pvr::TransferChannelEntry(ADDON_HANDLE handle, const PVR_CHANNEL* channel) {
  if (m_transferChannel) m_transferChannel(m_callbacks, m_registration, handle, channel);
}

void CHelper_libXBMC_pvr::TransferChannelGroup(ADDON_HANDLE handle, const PVR_CHANNEL_GROUP* group) {
  if (m_transferGroup) m_transferGroup(m_callbacks, m_registration, handle, group);
}

void CHelper_libXBMC_pvr::TransferChannelGroupMember(ADDON_HANDLE handle,
                                                     const PVR_CHANNEL_GROUP_MEMBER* member) {
  if (m_transferMember) m_transferMember(m_callbacks, m_registration, handle, member);
}

void CHelper_libXBMC_pvr::TransferEpgEntry(ADDON_HANDLE handle, const EPG_TAG* tag) {
  if (m_transferEpg) m_transferEpg(m_callbacks, m_registration, handle, tag);
}
