// The command line: options that apply to the host (anywhere on the line) and
// the command with its own arguments.
#pragma once

#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pvrhost {

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct HostOptions {
  std::optional<std::string> addon;
  std::optional<std::string> settings;
  std::optional<std::string> userdata;
  std::optional<std::string> helpers;
  int verbosity = 0;
  bool json = false;
  bool help = false;  // --help before any command
};

struct Invocation {
  HostOptions host;
  std::string command;  // empty when none was given
  std::vector<std::string> arguments;
};

Invocation ParseInvocation(const std::vector<std::string>& words);

long ParseNumber(const std::string& option, const std::string& text, long low, long high);

// A command's own arguments, taken out one by one; Finish() refuses leftovers.
class CommandArguments {
 public:
  CommandArguments(std::string command, std::vector<std::string> words, time_t now);

  bool Help() const;
  bool Flag(const std::string& name);
  std::optional<std::string> Value(const std::string& name);
  std::optional<long> Number(const std::string& name, long low, long high);
  std::optional<time_t> Time(const std::string& name);
  std::string Positional(const std::string& what);
  unsigned int ChannelId();
  void Finish() const;
  time_t Now() const { return now_; }

 private:
  const std::string command_;
  std::vector<std::string> words_;
  const time_t now_;
};

}  // namespace pvrhost
