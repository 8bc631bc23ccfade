// SPDX-License-Identifier: GPL-2.0-or-later
// libXBMC_pvr stand-in: the demux packets of an add-on that demuxes its streams
// itself. An add-on built with demux support resolves both at registration and
// does not start without them. Done here, as XBMC does them in its own player:
// no host program needs to see a packet.
#include <cstdlib>
#include <cstring>

#include "forward.h"
#include "hostkit/demux_packet.h"

using hostkit::DemuxPacketRecord;

// Zeroed, with XBMC's defaults; iSize stays 0 for the add-on to set. Null when
// memory runs out, which the add-on must expect of XBMC too.
HOSTKIT_EXPORT DemuxPacketRecord* PVR_allocate_demux_packet(void*, void*, int iDataSize) {
  auto* packet = static_cast<DemuxPacketRecord*>(std::calloc(1, sizeof(DemuxPacketRecord)));
  if (packet == nullptr) return nullptr;
  if (iDataSize > 0) {
    packet->pData = static_cast<uint8_t*>(
        std::calloc(1, static_cast<size_t>(iDataSize) + hostkit::kDemuxPadding));
    if (packet->pData == nullptr) {
      std::free(packet);
      return nullptr;
    }
  }
  packet->iStreamId = -1;
  packet->pts = hostkit::kNoTimestamp;
  packet->dts = hostkit::kNoTimestamp;
  return packet;
}

HOSTKIT_EXPORT void PVR_free_demux_packet(void*, void*, DemuxPacketRecord* packet) {
  if (packet == nullptr) return;
  std::free(packet->pData);
  std::free(packet);
}
