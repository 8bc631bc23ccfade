// SPDX-License-Identifier: GPL-2.0-or-later
// The add-on alone: loaded through the stand-ins by a host that keeps nothing it is
// given, asked what `pvrhost channels` asks (the groups with their members, the TV
// channels). Its peak memory is the add-on's own share of any host's.
//
//   bare_host LIBRARY   (the account in DUNELO_LOGIN and DUNELO_PASSWORD)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "hostkit/hostkit.h"

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bare_host LIBRARY\n");
    return 2;
  }
  hostkit::RecordingHost host;
  host.SetSetting("login", Environment("DUNELO_LOGIN"));
  host.SetSetting("password", Environment("DUNELO_PASSWORD"));
  hostkit::AddonLibrary addon(argv[1]);
  if (addon.Create(host.Callbacks(), host.Properties()) != ADDON_STATUS_OK) return 1;
  const PVRClient& table = addon.Table();
  // A handle that names no collector: the host drops every record it brings.
  ADDON_HANDLE_STRUCT nowhere{nullptr, nullptr, 0};
  int failures = 0;
  for (const bool radio : {false, true}) {
    hostkit::Collector groups;
    failures += table.GetChannelGroups(groups.Handle(), radio) != PVR_ERROR_NO_ERROR;
    for (const PVR_CHANNEL_GROUP& group : groups.groups) {
      failures += table.GetChannelGroupMembers(&nowhere, group) != PVR_ERROR_NO_ERROR;
    }
  }
  failures += table.GetChannels(&nowhere, false) != PVR_ERROR_NO_ERROR;
  addon.Destroy();
  return failures == 0 ? 0 : 3;
}
