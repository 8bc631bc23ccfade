// SPDX-License-Identifier: GPL-2.0-or-later
#include "host_program.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <map>

#include "addon_folder.h"
#include "addon_session.h"
#include "command_line.h"
#include "commands.h"
#include "console_host.h"
#include "hostkit/paths.h"
#include "missing_secrets.h"
#include "password_prompt.h"
#include "po_strings.h"
#include "settings_files.h"
#include "settings_handover.h"
#include "settings_store.h"
#include "textkit/safe_text.h"

namespace pvrhost {
namespace {

// Messages name channels, groups and notifications in the add-on's own words.
void Complain(const std::string& message) {
  std::fprintf(stderr, "pvrhost: %s\n", textkit::SafeForTerminal(message).c_str());
}

// True for anything stat can reach, a directory too; false for any failure, not just a missing
// file.
bool FileExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// ${XDG_DATA_HOME:-$HOME/.local/share}/pvrhost/userdata/addon_data/<id>, as XBMC keeps one per
// add-on.
std::string DefaultUserdata(const std::string& addonId) {
  std::string base;
  // A variable that is set but empty counts as unset. Without either variable the path starts at
  // the current directory.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    base = std::string(home) + "/.local/share";
  } else {
    base = ".";
  }
  return base + "/pvrhost/userdata/addon_data/" + addonId;
}

// Thrown for settings the user pointed at that cannot be read.
std::map<std::string, std::string> UserSettings(const HostOptions& options,
                                                const std::string& userdata) {
  // A file named in the options is read without checking that it exists, so a wrong path is not
  // silently taken for no settings. Only the default file may be absent.
  if (options.settings) return ReadUserSettings(*options.settings);
  const std::string fallback = userdata + "/settings.xml";
  if (FileExists(fallback)) return ReadUserSettings(fallback);
  return {};
}

// Unreadable declarations do not stop the program, unlike unreadable user settings. The add-on
// then runs with none declared, and MissingSecrets finds nothing to report.
SettingDeclarations Declarations(const AddonFolder& addon, int verbosity) {
  try {
    return ReadSettingDeclarations(addon.folder + "/resources/settings.xml");
  } catch (const SettingsError& error) {
    if (verbosity > 0)
      Complain("ignoring the add-on's settings declarations: " + std::string(error.what()));
    return {};
  }
}

// Joins the two files of the add-on: a declaration holds the number of its label, the string table
// the text for it. Settings whose number has no text get no entry.
std::map<std::string, std::string> Labels(const SettingDeclarations& declarations,
                                          const StringTable& strings) {
  std::map<std::string, std::string> labels;
  for (const auto& [id, declaration] : declarations) {
    if (const auto text = strings.find(declaration.label); text != strings.end())
      labels[id] = text->second;
  }
  return labels;
}

// Takes an already parsed command from finding the add-on to an exit status. Everything that can
// be checked without the add-on comes before the session is built. Exceptions not caught here
// reach RunHost, which reports them as a failed command.
int Run(const Invocation& invocation, const CommandRun& run) {
  const HostOptions& options = invocation.host;
  AddonFolder addon;
  try {
    addon = LocateAddon(options.addon.value_or(hostkit::DefaultAddonLibrary()));
  } catch (const AddonFolderError& error) {
    Complain(std::string("cannot load add-on: ") + error.what() +
             " (--addon names the add-on's folder, with its addon.xml, or its library file)");
    return kStartFailed;
  }
  const std::string userdata = options.userdata.value_or(DefaultUserdata(addon.id));
  const SettingDeclarations declarations = Declarations(addon, options.verbosity);
  const StringTable strings =
      ReadPoStrings(addon.folder + "/resources/language/English/strings.po");

  std::map<std::string, std::string> userValues;
  try {
    userValues = UserSettings(options, userdata);
  } catch (const SettingsError& error) {
    Complain(std::string("cannot read settings: ") + error.what());
    return kUsage;
  }
  SettingsStore settings(addon.id, declarations, std::move(userValues), true);
  // Must come before the advice on missing secrets, which names each setting by its label.
  settings.SetLabels(Labels(declarations, strings));
  // Not started without its password: the add-on could only fail the login.
  const std::string settingsFile = options.settings.value_or(userdata + "/settings.xml");
  const std::vector<std::string> missing = MissingSecrets(settings, declarations);
  // Reports every missing secret before giving up, so that the user can supply them all at once.
  for (const std::string& id : missing) {
    Complain(MissingSecretAdvice(settings, addon.id, id, settingsFile, StdinIsTerminal()));
  }
  if (!missing.empty()) return kUsage;

  // The host and the handover are declared outside the try block and before the session that uses
  // them, so they outlive it.
  ConsoleHost host(addon.id, options.helpers.value_or(hostkit::HelperBasePath()), options.verbosity,
                   settings, strings);
  host.SetProperties(userdata, addon.folder);
  SettingsHandover handover(settings, declarations, addon.id, settingsFile, StdinIsTerminal());
  try {
    AddonSession session(host, addon.library, &handover);
    CommandContext context{session, addon, options.json, std::cout};
    // A command's failure is caught while the session still exists; returning from the handler
    // then destroys it. The outer handlers run after the session is gone.
    try {
      run(context);
    } catch (const CommandError& error) {
      // Puts out what the command had already written, so that the message on stderr follows it
      // when both go to one terminal.
      std::cout.flush();
      Complain(error.what());
      return kCommandFailed;
    }
    std::cout.flush();
  } catch (const StartError& error) {
    Complain(error.what());
    return kStartFailed;
  } catch (const SettingsNeeded& error) {
    Complain(error.what());
    return kUsage;
  }
  return kDone;
}

}  // namespace

// Works in two stages. The first turns the words into a callable, and any UsageError in it ends
// with kUsage before an add-on is looked for. The second runs the callable through Run.
int RunHost(const std::vector<std::string>& words) {
  Invocation invocation;
  // Stays null until the command is found; the usage hint in the handler below depends on that to
  // decide whether to name a command.
  const Command* command = nullptr;
  CommandRun run;
  try {
    invocation = ParseInvocation(words);
    if (invocation.host.version) {
      std::cout << VersionText();
      return kDone;
    }
    // Help without a command describes the whole program. With a command it waits until the
    // command is known and describes that one.
    if (invocation.host.help && invocation.command.empty()) {
      std::cout << HostUsage();
      return kDone;
    }
    if (invocation.command.empty()) throw UsageError("no command given");
    command = FindCommand(invocation.command);
    if (command == nullptr) throw UsageError("unknown command '" + invocation.command + "'");
    CommandArguments arguments(command->name, command->options, invocation.arguments,
                               std::time(nullptr), invocation.host);
    // Can only be true here if building the arguments above set it, as the earlier check would
    // have returned. It covers an option written after the command.
    if (invocation.host.version) {
      std::cout << VersionText();
      return kDone;
    }
    // Comes before parse, so that asking for help does not fail over arguments the command would
    // otherwise require.
    if (arguments.Help() || invocation.host.help) {
      std::cout << CommandUsage(*command);
      return kDone;
    }
    // Only checks the arguments and yields what to run; the command itself starts in Run, once
    // there is a session.
    run = command->parse(arguments);
  } catch (const UsageError& error) {
    Complain(error.what());
    std::fprintf(stderr, "Run 'pvrhost %s--help' for usage.\n",
                 command != nullptr ? (command->name + " ").c_str() : "");
    return kUsage;
  }
  // The last stop for exceptions: whatever derives from std::exception becomes a message and a
  // status instead of ending the program abnormally.
  try {
    return Run(invocation, run);
  } catch (const std::exception& error) {
    Complain(error.what());
    return kCommandFailed;
  }
}

}  // namespace pvrhost
