// SPDX-License-Identifier: GPL-2.0-or-later
#include "addon_session.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace bench {

AddonSession::AddonSession(hostkit::AddonLibrary& library, BenchHost& host) : library_(library) {
  const ADDON_STATUS status = library_.Create(host.Callbacks(), host.Properties());
  if (status != ADDON_STATUS_OK) {
    // A constructor that throws gets no destructor call, so a failed start is undone here before
    // the exception leaves.
    library_.Destroy();
    throw std::runtime_error("ADDON_Create answered " + std::to_string(status));
  }
}

AddonSession::~AddonSession() { library_.Destroy(); }

void UseProxy(const char* url) {
  // The 1 replaces a value already set. no_proxy goes in both spellings, since libcurl would
  // bypass the proxy for hosts listed there.
  setenv("http_proxy", url, 1);
  unsetenv("no_proxy");
  unsetenv("NO_PROXY");
}

}  // namespace bench
