// SPDX-License-Identifier: GPL-2.0-or-later
// info: what the add-on told the host when it started.

#include "api_version.h"
#include "commands.h"
#include "json_lines.h"
#include "textkit/text_table.h"

namespace pvrhost {
namespace {

// Reports the facts the session already holds, without asking for channels or guides. One table
// ties each capability flag to its JSON key and to the words shown to people, and both output
// forms walk that table, so a capability added there appears in both. JSON gives every listed flag
// as true or false, while the text form splits them into the Supports and Lacks rows.
struct CapabilityName {
  // A pointer to member: it names the flag without an object, and capabilities.*field reads it
  // from a given set.
  bool PVR_ADDON_CAPABILITIES::*field;
  const char* key;
  const char* words;
};

// The order here is the order of the words in both text rows.
const CapabilityName kCapabilities[] = {
    {&PVR_ADDON_CAPABILITIES::bSupportsEPG, "supports_epg", "guide"},
    {&PVR_ADDON_CAPABILITIES::bSupportsTV, "supports_tv", "TV"},
    {&PVR_ADDON_CAPABILITIES::bSupportsRadio, "supports_radio", "radio"},
    {&PVR_ADDON_CAPABILITIES::bSupportsRecordings, "supports_recordings", "recordings"},
    {&PVR_ADDON_CAPABILITIES::bSupportsTimers, "supports_timers", "timers"},
    {&PVR_ADDON_CAPABILITIES::bSupportsChannelGroups, "supports_channel_groups", "channel groups"},
    {&PVR_ADDON_CAPABILITIES::bSupportsChannelScan, "supports_channel_scan", "channel scan"},
    {&PVR_ADDON_CAPABILITIES::bHandlesInputStream, "handles_input_stream", "own input stream"},
    {&PVR_ADDON_CAPABILITIES::bHandlesDemuxing, "handles_demuxing", "own demuxing"},
    {&PVR_ADDON_CAPABILITIES::bSupportsRecordingFolders, "supports_recording_folders",
     "recording folders"},
    {&PVR_ADDON_CAPABILITIES::bSupportsRecordingPlayCount, "supports_recording_play_count",
     "recording play count"},
    {&PVR_ADDON_CAPABILITIES::bSupportsLastPlayedPosition, "supports_last_played_position",
     "last played position"},
};

// Called once with true and once with false, so each capability in the table lands in exactly one
// of the two lists. With only the guide and TV supported, true gives "guide, TV".
std::string CapabilityList(const PVR_ADDON_CAPABILITIES& capabilities, bool wanted) {
  std::string list;
  for (const CapabilityName& c : kCapabilities) {
    if (capabilities.*c.field != wanted) continue;
    // The std::string on the right makes this a string concatenation; two plain literals could not
    // be added.
    list += (list.empty() ? "" : ", ") + std::string(c.words);
  }
  // A dash keeps the cell from being blank when no capability matches.
  return list.empty() ? "-" : list;
}

void Run(CommandContext& context) {
  const BackendFacts& facts = context.session.Facts();
  const AddonFolder& addon = context.addon;
  if (context.json) {
    Json::Value record;
    record["addon_id"] = addon.id;
    record["addon_name"] = addon.name;
    record["addon_version"] = addon.version;
    record["library"] = addon.library;
    record["api_version"] = facts.apiVersion;
    record["minimum_api_version"] = facts.minimumApiVersion;
    record["host_api_version"] = kHostApiVersion;
    record["backend_name"] = facts.backendName;
    record["backend_version"] = facts.backendVersion;
    record["connection"] = facts.connection;
    // A reference into record, so the flags set through it are part of what is written below.
    Json::Value& capabilities = record["capabilities"];
    for (const CapabilityName& c : kCapabilities) capabilities[c.key] = facts.capabilities.*c.field;
    JsonLines(context.out).Write(record);
    return;
  }
  // The add-on row is given as the column headings, so it stands first. Version and name are left
  // out when they add nothing: id "a", version "2" and name "B" read "a 2 (B)", while an empty
  // version and a name equal to the id leave just "a".
  textkit::TextTable table({{"Add-on"},
                            {addon.id + (addon.version.empty() ? "" : " " + addon.version) +
                             (addon.name != addon.id ? " (" + addon.name + ")" : "")}});
  table.AddRow({"Library", addon.library});
  table.AddRow({"PVR API", facts.apiVersion + " (minimum " + facts.minimumApiVersion + "; host " +
                               kHostApiVersion + ")"});
  table.AddRow({"Backend", facts.backendName + " " + facts.backendVersion});
  table.AddRow({"Connection", facts.connection.empty() ? "-" : facts.connection});
  table.AddRow({"Supports", CapabilityList(facts.capabilities, true)});
  table.AddRow({"Lacks", CapabilityList(facts.capabilities, false)});
  table.Print(context.out);
}

}  // namespace

Command InfoCommand() {
  return {"info",
          "",
          "the add-on's API versions, backend, connection and capabilities",
          "",
          {},
          [](CommandArguments& arguments) -> CommandRun {
            arguments.Finish();
            // The command has no options to carry over, so Run itself is returned.
            return Run;
          }};
}

}  // namespace pvrhost
