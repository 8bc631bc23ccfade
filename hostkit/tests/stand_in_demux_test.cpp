// SPDX-License-Identifier: GPL-2.0-or-later
// The demux packets the stand-in PVR helper hands an add-on that demuxes itself.
#include <gtest/gtest.h>

#include <cstring>

#include "hostkit/demux_packet.h"
#include "stand_in_helpers.h"

namespace {

using hostkit::DemuxPacketRecord;
using AllocateFn = DemuxPacketRecord* (*)(void*, void*, int);
using FreeFn = void (*)(void*, void*, DemuxPacketRecord*);

TEST(StandInDemux, PacketsComeWithXbmcsDefaultsAndZeroedPadding) {
  const hostkit_test::StandInHelpers helpers(hostkit::HelperBasePath());
  const auto allocate = helpers.Get<AllocateFn>(helpers.pvr, "PVR_allocate_demux_packet");
  const auto release = helpers.Get<FreeFn>(helpers.pvr, "PVR_free_demux_packet");
  ASSERT_NE(allocate, nullptr);
  ASSERT_NE(release, nullptr);
  // Zero takes the path without a data buffer; the other sizes each get one with padding behind
  // it.
  for (const int size : {0, 1, 188, 65536}) {
    SCOPED_TRACE(size);
    DemuxPacketRecord* packet = allocate(nullptr, nullptr, size);
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(packet->iSize, 0);
    EXPECT_EQ(packet->iStreamId, -1);
    EXPECT_EQ(packet->iGroupId, 0);
    EXPECT_EQ(packet->pts, hostkit::kNoTimestamp);
    EXPECT_EQ(packet->dts, hostkit::kNoTimestamp);
    EXPECT_EQ(packet->duration, 0.0);
    if (size == 0) {
      EXPECT_EQ(packet->pData, nullptr);
    } else {
      ASSERT_NE(packet->pData, nullptr);
      // Filling the payload first shows that the padding lies beyond it: for size 188, the zeros
      // are expected from index 188 on.
      std::memset(packet->pData, 0xAB, static_cast<size_t>(size));  // the whole payload is writable
      for (int i = 0; i < hostkit::kDemuxPadding; ++i) EXPECT_EQ(packet->pData[size + i], 0) << i;
    }
    release(nullptr, nullptr, packet);
  }
  release(nullptr, nullptr, nullptr);  // as free(): nothing to do
}

}  // namespace
