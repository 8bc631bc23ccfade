// SPDX-License-Identifier: GPL-2.0-or-later
#include "commands.h"

#include "api_version.h"

namespace pvrhost {

// Keeps the table of commands and builds every text that is printed from it: the usage, the
// version and a command's own help. The table is a local static, built on the first call and
// constant from then on. FindCommand hands out pointers into it and HostUsage walks it, so a
// command added here can be found and is listed in the help at once, in this order.
const std::vector<Command>& AllCommands() {
  static const std::vector<Command> commands = {
      InfoCommand(), ChannelsCommand(), GroupsCommand(), MembersCommand(),
      UrlCommand(),  GuideCommand(),    GridCommand()};
  return commands;
}

const Command* FindCommand(const std::string& name) {
  // The loop has to bind by reference: the address returned is that of the table's own element,
  // and a copy's would dangle. Names must match whole and in case; unlike long options, they
  // cannot be shortened.
  for (const Command& command : AllCommands()) {
    if (command.name == name) return &command;
  }
  // Null stands for an unknown name, so callers test the result before they use it.
  return nullptr;
}

std::string HostUsage() {
  std::string text =
      "usage: pvrhost [--addon PATH] [--settings FILE] [--userdata DIR] [--helpers DIR]\n"
      "               [-v|--verbose [0..3]] [--json] COMMAND [ARGS]\n"
      "       pvrhost --version | -h|--help | COMMAND --help\n"
      "\n"
      "Loads a PVR API 1.6.0 add-on the way XBMC 12 does, starts it and runs one command.\n"
      "\n"
      "Commands:\n";
  for (const Command& command : AllCommands()) {
    // Summaries start in column 13: two blanks, then the name padded to ten. A name of five
    // letters gets five blanks, one of ten or more gets a single blank. The size is compared
    // before subtracting because the difference is unsigned and would wrap to a huge count.
    text += "  " + command.name +
            std::string(command.name.size() < 10 ? 10 - command.name.size() : 1, ' ') +
            command.summary + "\n";
  }
  // Unlike the commands, the options are written out by hand, so a new host option needs its own
  // lines here.
  text +=
      "Run 'pvrhost COMMAND --help' for a command's arguments.\n"
      "\n"
      "Options:\n"
      "  --addon PATH     add-on folder (its addon.xml names the library) or library file;\n"
      "                   default: the add-on of this build\n"
      "  --settings FILE  settings.xml with <setting id=\"...\" value=\"...\"/> entries;\n"
      "                   default: settings.xml in the user-data folder, if there\n"
      "  --userdata DIR   the add-on's user-data folder; default:\n"
      "                   ${XDG_DATA_HOME:-~/.local/share}/pvrhost/userdata/addon_data/<add-on "
      "id>\n"
      "  --helpers DIR    where library.xbmc.addon/ and library.xbmc.pvr/ are\n"
      "  -v, --verbose [N]\n"
      "                   more of the add-on's log on stderr, where its error lines\n"
      "                   always show: 1 notices, 2 information, 3 (or no N) debug\n"
      "  --json           one JSON object per line and record\n"
      "  --version        the version of pvrhost and the PVR API it speaks\n"
      "  -h, --help       this text\n"
      "\n"
      "Options go anywhere on the line, also after the command; a value may follow as\n"
      "the next word or after '=' (--addon=PATH); '--' ends the options.\n"
      "\n"
      "Settings: the environment (PVRHOST_SETTING_<ID>, or <NAME>_<ID> with NAME the last\n"
      "part of the add-on id, e.g. DUNELO_LOGIN, DUNELO_PASSWORD), then the settings file,\n"
      "then the add-on's defaults. A password still unknown is asked for at the terminal;\n"
      "the add-on is not started without one. Passwords never come from the command line.\n"
      "When the add-on answers that it needs its settings (NEED_SETTINGS), the ones still\n"
      "empty are asked for at the terminal, and then all of them are handed over with\n"
      "ADDON_SetSetting, as XBMC 12 does.\n"
      "\n"
      "Exit status: 0 done, 1 the add-on did not load or start, 2 usage error or no\n"
      "password or needed setting given, 3 the command failed (grid: also when only some\n"
      "guides failed).\n";
  return text;
}

std::string VersionText() {
  return std::string("pvrhost ") + PVRHOST_VERSION + " (a host for XBMC 12 PVR add-ons, PVR API " +
         kHostApiVersion + ")\n";
}

std::string CommandUsage(const Command& command) {
  // An empty synopsis takes its leading blank with it, and empty details the blank line before
  // them. The details are appended as they are, so they have to bring their own final newline.
  return "usage: pvrhost [OPTIONS] " + command.name +
         (command.synopsis.empty() ? "" : " " + command.synopsis) + "\n\n" + command.summary +
         "\n" + (command.details.empty() ? "" : "\n" + command.details);
}

}  // namespace pvrhost
