// SPDX-License-Identifier: GPL-2.0-or-later
#include "kodi_harness/kodi_home.h"

#include <filesystem>
#include <stdexcept>

#include "kodi_harness/files.h"
#include "testkit/child_process.h"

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

void AddLanguageAddon(const std::string& home, const std::string& kodiDataDir,
                      const std::string& language) {
  const std::string addons = home + "/.kodi/addons";
  if (language.empty() || kodiDataDir.empty() || fs::exists(kodiDataDir + "/addons/" + language) ||
      fs::exists(addons + "/" + language)) {
    return;
  }
  std::error_code none;
  for (const auto& entry :
       fs::directory_iterator(kodiDataDir + "/language-repo/" + language, none)) {
    const std::string file = entry.path().filename().string();
    if (file.rfind(language + "-", 0) != 0 || entry.path().extension() != ".zip") continue;
    const testkit::ProcessResult unzip =
        testkit::RunProgram({"unzip", "-q", "-o", entry.path().string(), "-d", addons}, {});
    if (unzip.status != 0) {
      throw std::runtime_error("unzip " + entry.path().string() + " failed (status " +
                               std::to_string(unzip.status) + "; package unzip): " + unzip.err);
    }
    return;
  }
  throw std::runtime_error("Kodi has no language add-on " + language + " in " + kodiDataDir +
                           "/addons nor a zip of it in " + kodiDataDir + "/language-repo");
}

std::string KodiLogPath(const std::string& home) { return home + "/.kodi/temp/kodi.log"; }

}  // namespace kodi_harness
