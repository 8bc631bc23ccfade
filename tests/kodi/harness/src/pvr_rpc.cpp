// SPDX-License-Identifier: GPL-2.0-or-later
#include "kodi_harness/pvr_rpc.h"

#include <ctime>

namespace kodi_harness {
namespace {

// Wraps Kodi JSON-RPC calls so tests get plain structs, counts and flags instead of raw JSON. Each
// wrapper fills a parameter object, sends it through the caller's KodiSession and copies the
// wanted fields out of the answer, keeping no state between calls. An answer without the expected
// list gives an empty vector. Errors thrown by the call reach the test, except in the channel
// count.
Json::Value Strings(std::initializer_list<const char*> items) {
  Json::Value list(Json::arrayValue);
  for (const char* item : items) {
    list.append(item);
  }
  return list;
}

}  // namespace

// gmtime_r keeps the result independent of the machine's time zone: 86400 gives "1970-01-02
// 00:00:00".
std::string UtcText(int64_t time) {
  const std::time_t t = static_cast<std::time_t>(time);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
  return text;
}

// The group is a Json::Value because callers pass either a numeric group id or a name such as
// "alltv".
std::vector<KodiChannel> GetChannels(KodiSession& kodi, const Json::Value& group) {
  Json::Value params;
  params["channelgroupid"] = group;
  params["properties"] = Strings({"uniqueid", "channeltype", "icon"});
  // Named: ranging over a member of the temporary answer would dangle.
  const Json::Value answer = kodi.Call("PVR.GetChannels", params);
  std::vector<KodiChannel> channels;
  for (const Json::Value& c : answer["channels"]) {
    channels.push_back({c["channelid"].asInt(), c["uniqueid"].asInt(), c["label"].asString(),
                        c["channeltype"].asString(), c["icon"].asString()});
  }
  return channels;
}

std::vector<KodiGroup> GetChannelGroups(KodiSession& kodi, const std::string& type) {
  Json::Value params;
  params["channeltype"] = type;
  const Json::Value answer = kodi.Call("PVR.GetChannelGroups", params);
  std::vector<KodiGroup> groups;
  for (const Json::Value& g : answer["channelgroups"]) {
    groups.push_back({g["channelgroupid"].asInt(), g["label"].asString()});
  }
  return groups;
}

std::vector<KodiBroadcast> GetBroadcasts(KodiSession& kodi, int channelId) {
  Json::Value params;
  params["channelid"] = channelId;
  params["properties"] = Strings({"title", "starttime", "endtime"});
  const Json::Value answer = kodi.Call("PVR.GetBroadcasts", params);
  std::vector<KodiBroadcast> broadcasts;
  for (const Json::Value& b : answer["broadcasts"]) {
    broadcasts.push_back(
        {b["title"].asString(), b["starttime"].asString(), b["endtime"].asString()});
  }
  return broadcasts;
}

// A JSON-RPC error counts as no channels, so 0 does not tell an empty group from a refused call.
// Other exceptions still propagate.
size_t CountChannels(KodiSession& kodi, const std::string& allGroup) {
  try {
    return GetChannels(kodi, allGroup).size();
  } catch (const JsonRpcError&) {
    return 0;
  }
}

bool EnableAddon(KodiSession& kodi, const std::string& id) {
  Json::Value details;
  details["addonid"] = id;
  details["properties"] = Strings({"enabled"});
  // An add-on already enabled returns here, so no second request disturbs it.
  if (kodi.Call("Addons.GetAddonDetails", details)["addon"]["enabled"].asBool()) {
    return true;
  }
  Json::Value enable;
  enable["addonid"] = id;
  enable["enabled"] = true;
  return kodi.Call("Addons.SetAddonEnabled", enable).asString() == "OK";
}

Json::Value SettingValue(KodiSession& kodi, const std::string& id) {
  Json::Value params;
  params["setting"] = id;
  // Returned by value, since the answer is a temporary that ends with this statement.
  return kodi.Call("Settings.GetSettingValue", params)["value"];
}

}  // namespace kodi_harness
