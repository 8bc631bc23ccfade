// SPDX-License-Identifier: GPL-2.0-or-later
// The PVR helper: the registration with the host's libXBMC_pvr, through which the
// add-on hands channels, groups, members and guide entries to the host.
#pragma once

#include "host/helper_registration.h"
#include "host/pvr_api.h"

// Passes filled records to the host through typed function pointers taken from the helper library.
// RegisterMe must succeed first; each public transfer method then goes through the one Transfer
// template, which adds the two registration blocks. The pointers lead into the library that
// m_registration keeps open, so they are worthless once this object is destroyed.
class CHelper_libXBMC_pvr {
 public:
  CHelper_libXBMC_pvr() = default;
  CHelper_libXBMC_pvr(const CHelper_libXBMC_pvr&) = delete;
  CHelper_libXBMC_pvr& operator=(const CHelper_libXBMC_pvr&) = delete;

  bool RegisterMe(void* callbacks);

  void TransferChannelEntry(ADDON_HANDLE handle, const PVR_CHANNEL* channel);
  void TransferChannelGroup(ADDON_HANDLE handle, const PVR_CHANNEL_GROUP* group);
  void TransferChannelGroupMember(ADDON_HANDLE handle, const PVR_CHANNEL_GROUP_MEMBER* member);
  void TransferEpgEntry(ADDON_HANDLE handle, const EPG_TAG* tag);

 private:
  template <typename Record>
  using TransferFn = void (*)(void*, void*, ADDON_HANDLE, const Record*);

  template <typename Record>
  void Transfer(TransferFn<Record> transfer, ADDON_HANDLE handle, const Record* record) {
    // A null pointer means there was no registration, and the record is skipped silently; the
    // caller is not told.
    if (transfer)
      transfer(m_registration.Callbacks(), m_registration.Registration(), handle, record);
  }

  HelperRegistration m_registration;
  TransferFn<PVR_CHANNEL> m_transferChannel = nullptr;
  TransferFn<PVR_CHANNEL_GROUP> m_transferGroup = nullptr;
  TransferFn<PVR_CHANNEL_GROUP_MEMBER> m_transferMember = nullptr;
  TransferFn<EPG_TAG> m_transferEpg = nullptr;
};
