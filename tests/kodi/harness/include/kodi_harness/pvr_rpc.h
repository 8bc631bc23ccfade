// SPDX-License-Identifier: GPL-2.0-or-later
// What Kodi's PVR manager holds, asked through JSON-RPC.
#pragma once

#include <json/json.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kodi_harness/kodi_session.h"

namespace kodi_harness {

struct KodiChannel {
  int channelId = -1;  // Kodi's own id
  int uniqueId = -1;   // the add-on's
  std::string label;
  std::string type;  // "tv" or "radio"
  std::string icon;
};

struct KodiGroup {
  int groupId = -1;
  std::string label;
};

struct KodiBroadcast {
  std::string title;
  std::string start;  // UTC text, "YYYY-MM-DD HH:MM:SS"
  std::string end;
};

// A Unix time as Kodi's JSON-RPC writes times: "YYYY-MM-DD HH:MM:SS", UTC, so that text order
// is time order.
std::string UtcText(int64_t time);

// `group` is "alltv", "allradio" or a channel group id. Throws JsonRpcError, e.g. while the
// PVR manager has not started (-32100) or the group is unknown (-32602).
std::vector<KodiChannel> GetChannels(KodiSession& kodi, const Json::Value& group);
std::vector<KodiGroup> GetChannelGroups(KodiSession& kodi, const std::string& type);
std::vector<KodiBroadcast> GetBroadcasts(KodiSession& kodi, int channelId);
// The number of channels in "alltv"/"allradio"; 0 while Kodi cannot say.
size_t CountChannels(KodiSession& kodi, const std::string& allGroup);

// Add-ons dropped into a home start disabled. True when it is enabled afterwards.
bool EnableAddon(KodiSession& kodi, const std::string& id);
Json::Value SettingValue(KodiSession& kodi, const std::string& id);

}  // namespace kodi_harness
