// SPDX-License-Identifier: GPL-2.0-or-later
// The command line, read with getopt_long: options that apply to the host (anywhere on
// the line), then the command with its own options and arguments. Long options take
// their value as "--opt value" or "--opt=value", may be shortened while unambiguous,
// and "--" ends the options.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "clikit/usage_error.h"

namespace pvrhost {

using clikit::UsageError;

struct HostOptions {
  std::optional<std::string> addon;
  std::optional<std::string> settings;
  std::optional<std::string> userdata;
  std::optional<std::string> helpers;
  int verbosity = 0;
  bool json = false;
  bool help = false;     // --help or -h before the command
  bool version = false;  // --version anywhere
};

// One option of a command: "--group" with a value, "--radio" without.
struct OptionShape {
  std::string name;
  bool takesValue;
};

struct Invocation {
  HostOptions host;
  std::string command;                 // empty when none was given
  std::vector<std::string> arguments;  // everything after the command, unread
};

// The host options before the command, and the command's name.
Invocation ParseInvocation(const std::vector<std::string>& words);

// A command's own options and arguments, read at once (UsageError for an unknown
// option or a missing value) and then taken out one by one; Finish() refuses the
// arguments nobody took. Host options among them go into `host`.
class CommandArguments {
 public:
  CommandArguments(std::string command, const std::vector<OptionShape>& options,
                   const std::vector<std::string>& words, time_t now, HostOptions& host);

  bool Help() const { return help_; }
  bool Flag(const std::string& name);
  // The last value given, as getopt_long's users expect of a repeated option.
  std::optional<std::string> Value(const std::string& name);
  std::optional<long> Number(const std::string& name, long low, long high);
  std::optional<time_t> Time(const std::string& name);
  std::string Positional(const std::string& what);
  unsigned int ChannelId();
  void Finish() const;
  time_t Now() const { return now_; }

 private:
  const std::string command_;
  std::vector<std::pair<std::string, std::optional<std::string>>> given_;  // in command-line order
  std::vector<std::string> positionals_;
  bool help_ = false;
  const time_t now_;
};

}  // namespace pvrhost
