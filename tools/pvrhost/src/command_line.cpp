// SPDX-License-Identifier: GPL-2.0-or-later
#include "command_line.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "clikit/option_reader.h"
#include "clikit/parse_number.h"
#include "time_text.h"

namespace pvrhost {
namespace {

// getopt_long's code for long option i; below it are the short options' characters.
constexpr int kFirstLong = 256;

// Describes a host option or a command's own option alike. Its place in the vector passed to
// ScanWords becomes its code there, so that vector must not change between building the table and
// looking a name up.
struct LongOption {
  std::string name;  // without the dashes
  int hasArgument;   // no_argument, required_argument or optional_argument
};

// Built once on the first call and kept until the program ends, so the reference stays good.
// ApplyHostOption matches these names by their text, so a new entry needs a line there too.
const std::vector<LongOption>& HostLongOptions() {
  static const std::vector<LongOption> options = {
      {"addon", required_argument},    {"settings", required_argument},
      {"userdata", required_argument}, {"helpers", required_argument},
      {"verbose", optional_argument},  {"json", no_argument},
      {"help", no_argument},           {"version", no_argument}};
  return options;
}

// -h is --help, -v is --verbose (which may be followed by its level).
constexpr const char* kShortOptions = "hv::";

using GivenOption = std::pair<std::string, std::optional<std::string>>;

// All of it is gathered before any option takes effect, so a usage error anywhere in the words
// leaves the host options as they were.
struct Scan {
  std::vector<GivenOption> options;      // by long name, in command-line order
  std::vector<std::string> positionals;  // the words that are no option, in order
  std::vector<std::string> rest;         // what was not read: after "--", or from the command on
};

// The cast matters: isdigit is undefined for a negative char, which a byte of a non-ASCII word can
// be.
bool IsOneDigit(const std::string& word) {
  return word.size() == 1 && std::isdigit(static_cast<unsigned char>(word[0]));
}

// "unknown option '--frob'", or which options a shortened one could mean.
std::string UnknownOption(const std::string& word, const clikit::OptionReader& reader) {
  if (word.rfind("--", 0) == 0) {
    const std::vector<std::string> candidates = reader.Candidates(word);
    // A single candidate is no ambiguity and falls through to the plain message.
    if (candidates.size() > 1) {
      std::string named;
      for (const std::string& candidate : candidates)
        named += (named.empty() ? "" : ", ") + candidate;
      return "ambiguous option '" + word + "' (" + named + ")";
    }
  }
  return "unknown option '" + word + "'";
}

// One pass of getopt_long over `words`. `atCommand`: stop at the first word that is
// no option (the command); else each such word is returned in place, whatever
// POSIXLY_CORRECT says. `context` leads every message.
Scan ScanWords(const std::vector<std::string>& words, const std::vector<LongOption>& options,
               bool atCommand, const std::string& context) {
  std::vector<clikit::LongOption> table;
  // Option i gets code 256 + i, so the third entry gets 258, and 258 - 256 finds its name again
  // below.
  for (std::size_t i = 0; i < options.size(); ++i)
    table.push_back({options[i].name, options[i].hasArgument, kFirstLong + static_cast<int>(i)});
  clikit::OptionReader reader("pvrhost", words, std::move(table), kShortOptions,
                              atCommand ? clikit::Order::StopAtFirstWord : clikit::Order::InPlace);

  Scan scan;
  while (const std::optional<clikit::Given> given = reader.Next()) {
    using Kind = clikit::Given::Kind;
    // Words go on to the next round and errors throw, so only a real option reaches the code after
    // the switch.
    switch (given->kind) {
      case Kind::Word:
        scan.positionals.push_back(given->value.value_or(""));
        continue;
      case Kind::MissingValue:
        throw UsageError(context + reader.Dashed(given->id) + " needs a value");
      case Kind::UnwantedValue:
        throw UsageError(context + reader.Dashed(given->id) + " takes no value");
      case Kind::UnknownShort:
        throw UsageError(context + "unknown option '-" + static_cast<char>(given->id) + "'");
      case Kind::UnknownLong:
        throw UsageError(context + UnknownOption(given->word, reader));
      case Kind::Option:
        break;
    }
    const int code = given->id;
    // The short options are tested first because 'h' (104) and 'v' (118) lie below 256:
    // subtracting would give an index far outside the vector.
    const std::string name = code == 'h' ? "help"
                             : code == 'v'
                                 ? "verbose"
                                 : options[static_cast<std::size_t>(code - kFirstLong)].name;
    std::optional<std::string> value = given->value;
    // A level is one digit, so that "guide --verbose 101" still means channel 101.
    if (name == "verbose" && !value) value = reader.TakeNextWordIf(&IsOneDigit);
    scan.options.emplace_back(name, value);
  }
  // When the scan stopped at the command, the command itself is the first of these words.
  scan.rest = reader.Rest();
  return scan;
}

// Called in command-line order, so a repeated option keeps its last value. A bare --verbose means
// level 3.
void ApplyHostOption(HostOptions& host, const GivenOption& given) {
  const auto& [name, value] = given;
  if (name == "addon") host.addon = value;
  if (name == "settings") host.settings = value;
  if (name == "userdata") host.userdata = value;
  if (name == "helpers") host.helpers = value;
  if (name == "verbose")
    host.verbosity = value ? clikit::ParseNumber<int>("--verbose", *value, 0, 3) : 3;
  if (name == "json") host.json = true;
  if (name == "help") host.help = true;
  if (name == "version") host.version = true;
}

// "--from" becomes "from". The name must hold something besides dashes, or substr throws
// std::out_of_range.
std::string Undashed(const std::string& name) { return name.substr(name.find_first_not_of('-')); }

}  // namespace

// Reads only up to the command: "--json guide 101" sets json, makes "guide" the command and leaves
// "101" as an argument. What follows the command waits for CommandArguments, which knows that
// command's options.
Invocation ParseInvocation(const std::vector<std::string>& words) {
  Invocation invocation;
  const Scan scan = ScanWords(words, HostLongOptions(), true, "");
  for (const GivenOption& given : scan.options) ApplyHostOption(invocation.host, given);
  if (!scan.rest.empty()) {
    invocation.command = scan.rest.front();
    invocation.arguments.assign(scan.rest.begin() + 1, scan.rest.end());
  }
  return invocation;
}

CommandArguments::CommandArguments(std::string command, const std::vector<OptionShape>& options,
                                   const std::vector<std::string>& words, time_t now,
                                   HostOptions& host)
    : command_(std::move(command)), now_(now) {
  std::vector<LongOption> longOptions;
  for (const OptionShape& shape : options) {
    longOptions.push_back(
        {Undashed(shape.name), shape.takesValue ? required_argument : no_argument});
  }
  // Taken before the host's options are appended: entries below this index are the command's own,
  // those from it on are the host's.
  const std::size_t ownCount = longOptions.size();
  for (const LongOption& hostOption : HostLongOptions()) {
    // A command's option hides the host's of the same name, which keeps each host name from
    // entering the table twice.
    const bool shadowed =
        std::any_of(longOptions.begin(), longOptions.end(),
                    [&](const LongOption& own) { return own.name == hostOption.name; });
    if (!shadowed) longOptions.push_back(hostOption);
  }
  // The messages use command_, since the parameter was moved from in the initializer list.
  Scan scan = ScanWords(words, longOptions, false, command_ + ": ");
  for (GivenOption& given : scan.options) {
    const bool own =
        std::any_of(longOptions.begin(), longOptions.begin() + static_cast<long>(ownCount),
                    [&](const LongOption& o) { return o.name == given.first; });
    if (own) {
      given_.push_back(std::move(given));
    } else if (given.first == "help") {
      // Help asked for after the command is kept apart from host.help, which is set by --help
      // before it.
      help_ = true;
    } else {
      // Host options may follow the command too, and then override the same ones given before it.
      ApplyHostOption(host, given);
    }
  }
  positionals_ = std::move(scan.positionals);
  // Words after "--" count as positionals even with a leading dash: "5 -- -x" gives "5" and "-x".
  positionals_.insert(positionals_.end(), scan.rest.begin(), scan.rest.end());
}

// Asking uses the flag up, as Value does: a second call for the same name returns false.
bool CommandArguments::Flag(const std::string& name) { return Value(name).has_value(); }

std::optional<std::string> CommandArguments::Value(const std::string& name) {
  const std::string wanted = Undashed(name);
  // The outer optional tells whether the option was given, the inner whether it had a value. Given
  // without one, it comes back as an empty string, not as nullopt.
  std::optional<std::optional<std::string>> last;
  for (const GivenOption& given : given_) {
    if (given.first == wanted) last = given.second;
  }
  // Every occurrence goes, not just the one returned: "--from a --from b" yields "b" and leaves
  // neither.
  given_.erase(std::remove_if(given_.begin(), given_.end(),
                              [&](const GivenOption& g) { return g.first == wanted; }),
               given_.end());
  if (!last) return std::nullopt;
  return last->value_or("");
}

std::optional<long> CommandArguments::Number(const std::string& name, long low, long high) {
  const auto text = Value(name);
  if (!text) return std::nullopt;
  return clikit::ParseNumber<long>(command_ + ": " + name, *text, low, high);
}

std::optional<time_t> CommandArguments::Time(const std::string& name) {
  const auto text = Value(name);
  if (!text) return std::nullopt;
  std::string problem;
  // Each time of one command is read against the same now_, so two of them cannot disagree about
  // the present moment.
  const auto t = ParseTime(*text, now_, &problem);
  if (t) return t;
  if (!problem.empty())
    throw UsageError(command_ + ": " + name + " '" + *text + "' is no time: " + problem);
  throw UsageError(
      command_ + ": " + name +
      " needs now, today, epoch seconds, YYYY-MM-DD, 'YYYY-MM-DD HH:MM', YYYY-MM-DDTHH:MM[:SS] "
      "(with Z or +HH:MM for a zone other than the local one) or HH:MM, not '" +
      *text + "'");
}

// Takes the first word left, so the order of calls decides which word means what. `what` completes
// the message, as in "guide needs a CHANNEL id".
std::string CommandArguments::Positional(const std::string& what) {
  if (positionals_.empty()) throw UsageError(command_ + " needs " + what);
  std::string value = positionals_.front();
  positionals_.erase(positionals_.begin());
  return value;
}

unsigned int CommandArguments::ChannelId() {
  const std::string text = Positional("a CHANNEL id");
  return clikit::ParseNumber<unsigned int>(command_ + ": CHANNEL", text, 0u, UINT_MAX);
}

// Call it after the last Positional or ChannelId, since any word not yet taken counts as
// unexpected. Unknown options need no check here: the scan has already thrown for them.
void CommandArguments::Finish() const {
  if (!positionals_.empty())
    throw UsageError(command_ + ": unexpected argument '" + positionals_.front() + "'");
}

}  // namespace pvrhost
