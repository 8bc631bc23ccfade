// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/xbmc_pvr_helper.h"

#include <iterator>

#include "host/helper_symbols.h"

namespace {
// Every symbol of the helper library must resolve; the slots below follow its order.
constexpr const auto& kSymbols = xbmc_abi::kPvrHelperSymbols;
// Positions in kSymbols, so a change to that list's order must be made here as well. The gap from
// 4 to 12 holds symbols that must resolve but are not called from this class.
enum Slot {
  kTransferEpg = 2,
  kTransferChannel = 3,
  kTransferGroup = 13,
  kTransferMember = 14,
};
}  // namespace

bool CHelper_libXBMC_pvr::RegisterMe(void* callbacks) {
  // Starts as nulls because Register reads the unregister slot even when resolving stopped before
  // it.
  void* slots[std::size(kSymbols)] = {};
  if (!m_registration.Register(callbacks, "library.xbmc.pvr", "libXBMC_pvr", kSymbols,
                               std::size(kSymbols), slots))
    return false;
  // The slots are untyped, so the cast alone ties each one to its record type: a wrong index would
  // compile and hand the host the wrong structure.
  m_transferEpg = reinterpret_cast<TransferFn<EPG_TAG>>(slots[kTransferEpg]);
  m_transferChannel = reinterpret_cast<TransferFn<PVR_CHANNEL>>(slots[kTransferChannel]);
  m_transferGroup = reinterpret_cast<TransferFn<PVR_CHANNEL_GROUP>>(slots[kTransferGroup]);
  m_transferMember = reinterpret_cast<TransferFn<PVR_CHANNEL_GROUP_MEMBER>>(slots[kTransferMember]);
  return true;
}

// Before a successful RegisterMe the pointer is null and the record is dropped without an error.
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
