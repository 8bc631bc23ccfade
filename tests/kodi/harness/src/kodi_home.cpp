// SPDX-License-Identifier: GPL-2.0-or-later
#include "kodi_harness/kodi_home.h"

#include <filesystem>

#include "kodi_harness/files.h"

namespace fs = std::filesystem;

namespace kodi_harness {
namespace {

std::string SettingsXml(const SettingValues& values) {
  std::string xml = "<settings version=\"2\">\n";
  for (const auto& [id, value] : values) {
    xml += "    <setting id=\"" + XmlEscape(id) + "\">" + XmlEscape(value) + "</setting>\n";
  }
  return xml + "</settings>\n";
}

SettingValues GuiSettings(const KodiHomeFiles& files) {
  SettingValues settings = {
      {"services.esenabled", "true"},         // JSON-RPC over TCP rides on the event server
      {"services.esallinterfaces", "false"},  // loopback only
      {"services.esport", std::to_string(files.eventServerPort)},
      {"services.webserver", "false"},
      {"services.zeroconf", "false"},
      {"services.upnp", "false"},
      {"services.airplay", "false"},
      {"services.wsdiscovery", "false"},
      {"addons.unknownsources", "true"},
      {"general.addonupdates", "2"},  // never
      {"general.addonnotifications", "false"},
      // The sound device closes while nothing plays: kept open, Kodi feeds silence to the
      // null device as fast as it takes it, a core's worth of work for nothing.
      {"audiooutput.streamsilence", "0"},
  };
  if (files.pvrComponentLog) {
    settings["debug.extralogging"] = "true";
    settings["debug.setextraloglevel"] = "1048576";  // LOGPVR; an invalid value resets it
  }
  for (const auto& [id, value] : files.guiSettings) {
    settings[id] = value;
  }
  return settings;
}

}  // namespace

void WriteKodiHome(const std::string& home, const KodiHomeFiles& files) {
  const std::string kodi = home + "/.kodi";
  // The JSON-RPC TCP port has no GUI setting; it lives here.
  const std::string port = std::to_string(files.jsonRpcPort);
  WriteFile(kodi + "/userdata/advancedsettings.xml",
            "<advancedsettings version=\"1.0\">\n"
            "  <jsonrpc>\n"
            "    <tcpport>" +
                port +
                "</tcpport>\n"
                "    <compactoutput>true</compactoutput>\n"
                "  </jsonrpc>\n"
                "</advancedsettings>\n");
  const std::string gui = kodi + "/userdata/guisettings.xml";
  if (!fs::exists(gui)) {
    WriteFile(gui, SettingsXml(GuiSettings(files)));
  }
  // Without any sound device Kodi retries its sink 5 x 1.5 s before JSON-RPC comes up.
  WriteFile(home + "/.asoundrc", "pcm.!default { type null }\nctl.!default { type hw card 0 }\n");
  for (const std::string& dir : files.addonDirs) {
    const std::string target = kodi + "/addons/" + fs::path(dir).filename().string();
    RemoveTree(target);
    CopyTree(dir, target);
  }
  for (const auto& [id, values] : files.addonSettings) {
    WriteFile(kodi + "/userdata/addon_data/" + id + "/settings.xml", SettingsXml(values));
  }
}

std::string KodiLogPath(const std::string& home) { return home + "/.kodi/temp/kodi.log"; }

}  // namespace kodi_harness
