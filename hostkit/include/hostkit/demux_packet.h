// SPDX-License-Identifier: GPL-2.0-or-later
// XBMC 12's demux packet, as an add-on that demuxes itself gets it from
// PVR_allocate_demux_packet and hands it back from DemuxRead. Natural alignment.
#pragma once

#include <cstdint>

namespace hostkit {

struct DemuxPacketRecord {
  uint8_t* pData;  // iDataSize bytes and kDemuxPadding zero bytes after them
  int iSize;
  int iStreamId;  // -1 until the add-on sets it
  int iGroupId;
  double pts;  // kNoTimestamp until the add-on sets it
  double dts;
  double duration;
};

// The player's decoders may read this far past the data.
inline constexpr int kDemuxPadding = 16;
// XBMC's "no time stamp": a value both a double and a 64-bit integer hold exactly.
inline constexpr double kNoTimestamp = static_cast<double>(-(int64_t{1} << 52));

}  // namespace hostkit
