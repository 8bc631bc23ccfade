// SPDX-License-Identifier: GPL-2.0-or-later
// Lines of kodi.log, as Kodi 20 and Kodi 21 write them: Kodi 20 names a PVR add-on by its id,
// Kodi 21 by the number it gives the client ("Creating PVR client: addonId=ID, ..., clientId=N").
#pragma once

#include <string>
#include <vector>

namespace kodi_test {

// The lines that hold every one of `fragments`, in order of appearance.
std::vector<std::string> LinesWith(const std::string& log,
                                   const std::vector<std::string>& fragments);

// The lines the add-on wrote ("<time> T:<thread> <level> <component>: AddOnLog: ID: <text>", 20
// and 21) that hold every one of `fragments`; of `level` ("debug", "info", "warning", "error")
// only, unless it is empty.
std::vector<std::string> AddonLines(const std::string& log, const std::string& addonId,
                                    const std::string& level,
                                    const std::vector<std::string>& fragments = {});

// The connection states Kodi logged for the add-on, in order: "State for connection '...' on
// client 'ID' changed from 'A' to 'B'" (20), "Connection state for client N changed from A to B"
// (21).
std::vector<int> ConnectionStates(const std::string& log, const std::string& addonId);

// The lines where Kodi says that the add-on answered a call with an error: "Add-on 'ID'
// returned an error" (20), "Add-on N returned an error" (21).
std::vector<std::string> ErrorAnswerLines(const std::string& log, const std::string& addonId);

// The lines of the life of the add-on's PVR instance, `step` being "Creating", "Created",
// "Destroying" or "Destroyed": "<step> PVR add-on instance 'ID'" (20), "<step> PVR add-on
// instance N" or "... [ID,I,N]" (21).
std::vector<std::string> InstanceLines(const std::string& log, const std::string& addonId,
                                       const std::string& step);

// The lines where Kodi begins to update its "channels" or "channel groups" from the add-ons, at
// its start or when an add-on asks it to: "UpdateFromClients: Updating <what>" (20 and 21, with
// the PVR component's log on).
std::vector<std::string> UpdateLines(const std::string& log, const std::string& what);

}  // namespace kodi_test
