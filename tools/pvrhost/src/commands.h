// SPDX-License-Identifier: GPL-2.0-or-later
// The commands: each parses its arguments before the add-on starts (so that a
// usage error costs no login) and then runs against the started add-on.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "addon_folder.h"
#include "addon_session.h"
#include "command_line.h"

namespace pvrhost {

struct CommandContext {
  AddonSession& session;
  const AddonFolder& addon;
  bool json;
  std::ostream& out;
};

using CommandRun = std::function<void(CommandContext&)>;

struct Command {
  std::string name;
  std::string synopsis;  // the arguments after the name
  std::string summary;   // one line
  std::string details;   // the rest of its --help
  std::vector<OptionShape> options;
  // Throws UsageError; the result runs once the add-on has started.
  std::function<CommandRun(CommandArguments&)> parse;
};

const std::vector<Command>& AllCommands();
const Command* FindCommand(const std::string& name);

std::string HostUsage();
std::string VersionText();
std::string CommandUsage(const Command& command);

// One per command file.
Command InfoCommand();
Command ChannelsCommand();
Command GroupsCommand();
Command MembersCommand();
Command UrlCommand();
Command GuideCommand();
Command GridCommand();

}  // namespace pvrhost
