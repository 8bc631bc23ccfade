// SPDX-License-Identifier: GPL-2.0-or-later
// The add-on started (ADDON_Create, which logs in) for as long as the object lives.
#pragma once

#include "bench_host.h"
#include "hostkit/addon_library.h"

namespace bench {

class AddonSession {
 public:
  // Throws std::runtime_error when the add-on does not start.
  AddonSession(hostkit::AddonLibrary& library, BenchHost& host);
  ~AddonSession();
  AddonSession(const AddonSession&) = delete;
  AddonSession& operator=(const AddonSession&) = delete;

  const PVRClient& Table() const { return library_.Table(); }

 private:
  hostkit::AddonLibrary& library_;
};

// Points libcurl, and so the add-on, at the emulator for requests to the service.
void UseProxy(const char* url);

}  // namespace bench
