// SPDX-License-Identifier: GPL-2.0-or-later
// What one entry-point call transfers to the host. Give each call its own
// Collector and pass its Handle(); the host files each transfer under the
// collector the handle names. A collector may be moved (returned from a
// helper) once its call is over; the handle of the new one names the new one.
#pragma once

#include <string>
#include <vector>

#include "host/pvr_api.h"

namespace hostkit {

struct EpgRecord {
  EPG_TAG tag;  // bytewise copy: its pointers are only valid during the transfer
  bool titleWasNull;
  std::string title;  // copied during the transfer
};

class Collector {
 public:
  Collector();
  ~Collector();
  Collector(Collector&& other);
  Collector& operator=(Collector&& other);
  Collector(const Collector&) = delete;
  Collector& operator=(const Collector&) = delete;

  ADDON_HANDLE Handle() { return &handle_; }  // dataAddress points to this collector

  std::vector<PVR_CHANNEL> channels;
  std::vector<PVR_CHANNEL_GROUP> groups;
  std::vector<PVR_CHANNEL_GROUP_MEMBER> members;
  std::vector<EpgRecord> epg;
  int foreignHandles = 0;  // transfers naming this collector through a handle other than Handle()

 private:
  ADDON_HANDLE_STRUCT handle_;
};

}  // namespace hostkit
