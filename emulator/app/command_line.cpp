// SPDX-License-Identifier: GPL-2.0-or-later
#include "command_line.h"

#include <algorithm>

#include "clikit/option_reader.h"
#include "clikit/parse_number.h"
#include "fault_names.h"

namespace emulator_app {
namespace {

using clikit::ParseNumber;

// Turns the emulator's arguments into ProgramOptions, and holds the usage text. ParseCommandLine()
// takes options one by one from an OptionReader, passes values that need it to the small parsers
// here, and throws a usage error at the first thing it cannot accept. The ids tie LongOptions() to
// the switch, so a new option needs an id, a table row, a case and its lines in UsageText(). Rules
// that span several options are checked after the loop, because options may come in any order.
std::pair<std::string, std::string> ParseAccount(const std::string& text) {
  // The first colon splits, so a password may hold colons or be empty: "me:a:b" is login "me" with
  // password "a:b".
  const size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0) {
    // The text is not echoed, as it may hold a password.
    throw UsageError("--account needs LOGIN:PASSWORD");
  }
  return {text.substr(0, colon), text.substr(colon + 1)};
}

// One hour, the upper limit of every option read by ParseMilliseconds().
constexpr int64_t kLongestWaitMs = 3600 * 1000;

// NAME[:COUNT[:FUNCTION]]
PlannedFault ParseFault(const std::string& text) {
  // For "stall:3:epg" the colons are at 5 and 7, so the name is "stall", the count "3" and the
  // function "epg". Without a colon, the whole text is the name.
  const size_t colon = text.find(':');
  const std::string name = text.substr(0, colon);
  const std::optional<emulator::Fault> fault = FaultNamed(name);
  if (!fault) {
    throw UsageError("--fault needs one of " + FaultNames() + ", not '" + name + "'");
  }
  // A count of 1 stands when the text gives none.
  PlannedFault planned{*fault, 1, ""};
  if (colon != std::string::npos) {
    const size_t second = text.find(':', colon + 1);
    // With no second colon, `second` is npos and the length runs past the end, so substr takes all
    // that is left: "3" of "stall:3". An empty count, as in "stall:" or "stall::epg", is refused
    // by ParseNumber().
    planned.count = ParseNumber<int>("--fault's count", text.substr(colon + 1, second - colon - 1),
                                     1, 1000000000);
    if (second != std::string::npos) {
      planned.function = text.substr(second + 1);
    }
  }
  return planned;
}

std::chrono::milliseconds ParseMilliseconds(const std::string& option, const std::string& text) {
  // "0" is accepted; "-1" parses but falls below the range and is refused.
  return std::chrono::milliseconds(ParseNumber<int64_t>(option, text, 0, kLongestWaitMs));
}

// `words` as lines of at most `width` columns, each indented by `indent` blanks.
std::string Wrapped(const std::string& words, size_t indent, size_t width) {
  std::string out;
  // A line longer than `indent` already holds a word. Both tests below rely on this, so a line
  // must always restart as exactly `indent` blanks.
  std::string line(indent, ' ');
  size_t at = 0;
  while (at < words.size()) {
    // The last word has no blank after it: min() turns npos into the end of the text.
    const size_t end = std::min(words.find(' ', at), words.size());
    const std::string word = words.substr(at, end - at);
    // The width includes the indent, and the 1 is the blank between words. At width 78, a line of
    // 70 still takes a word of 7 but not one of 8. A word too long for any line stays whole on its
    // own.
    if (line.size() > indent && line.size() + 1 + word.size() > width) {
      out += line + "\n";
      line.assign(indent, ' ');
    }
    line += (line.size() > indent ? " " : "") + word;
    // Steps over the blank; after the last word this goes past the end and stops the loop.
    at = end + 1;
  }
  // The last line is still pending here. The result always ends in a newline, even for no words.
  return out + line + "\n";
}

// Values of the options without a short form, beyond every character.
enum LongOnly : int {
  // The others count up from here. They are used by name only, so their order is free, but they
  // must stay above the letters that share the id space, such as 'h'.
  kVersion = 256,
  kPort,
  kBind,
  kLineup,
  kChannels,
  kAccount,
  kNow,
  kRoundTrip,
  kPortFile,
  kSidName,
  kGrowingSidNames,
  kSidLength,
  kFault,
  kStall,
  kTrickleInterval,
  kTrickleDuration,
  kFirstByteDelay,
  kRedirectTarget,
  kRedirectPort,
};

// Built once. The reader takes its own copy and points getopt_long at that, not at this table.
const std::vector<clikit::LongOption>& LongOptions() {
  static const std::vector<clikit::LongOption> options = {
      {"help", no_argument, 'h'},
      {"version", no_argument, kVersion},
      {"port", required_argument, kPort},
      {"bind", required_argument, kBind},
      {"lineup", required_argument, kLineup},
      {"channels", required_argument, kChannels},
      {"account", required_argument, kAccount},
      {"now", required_argument, kNow},
      {"round-trip", required_argument, kRoundTrip},
      {"port-file", required_argument, kPortFile},
      {"sid-name", required_argument, kSidName},
      {"growing-sid-names", no_argument, kGrowingSidNames},
      {"sid-length", required_argument, kSidLength},
      {"fault", required_argument, kFault},
      {"stall", required_argument, kStall},
      {"trickle-interval", required_argument, kTrickleInterval},
      {"trickle-duration", required_argument, kTrickleDuration},
      {"first-byte-delay", required_argument, kFirstByteDelay},
      {"redirect-target", required_argument, kRedirectTarget},
      {"redirect-port", required_argument, kRedirectPort},
  };
  return options;
}

// What getopt_long refused. Only the option's name is echoed, never its value: that might be a
// password.
UsageError Refused(const clikit::OptionReader& reader, const clikit::Given& given) {
  switch (given.kind) {
    case clikit::Given::Kind::MissingValue:
      return UsageError(reader.Dashed(given.id) + " needs a value");
    case clikit::Given::Kind::UnwantedValue:
      return UsageError(reader.Dashed(given.id) + " takes no value");
    case clikit::Given::Kind::UnknownShort:
      return UsageError(std::string("unknown option '-") + static_cast<char>(given.id) + "'");
    default:
      break;
  }
  // Keeps the dashes as typed but cuts the value: "--acount=me:pw" is reported as "--acount".
  const std::string name = given.word.substr(0, given.word.find('='));
  std::string candidates;
  // An empty name would match every option and be reported as ambiguous.
  if (!clikit::OptionReader::NameIn(given.word).empty()) {
    for (const std::string& known : reader.Candidates(given.word))
      candidates += (candidates.empty() ? "" : ", ") + known;
  }
  // A prefix of a single option is accepted by getopt_long, so candidates here mean that several
  // match: "--trickle" lists "--trickle-interval" and "--trickle-duration".
  if (!candidates.empty()) {
    return UsageError("ambiguous option '" + name + "': " + candidates + "?");
  }
  return UsageError("unknown option '" + name + "'");
}

}  // namespace

ProgramOptions ParseCommandLine(const std::vector<std::string>& args) {
  // "h" is the only short option. Plain words are gathered by Order::Permute and refused after the
  // loop.
  clikit::OptionReader reader("dunelo-emulator", args, LongOptions(), "h", clikit::Order::Permute);
  ProgramOptions options;
  bool channelsGiven = false;
  while (const std::optional<clikit::Given> given = reader.Next()) {
    if (given->kind != clikit::Given::Kind::Option) {
      throw Refused(reader, *given);
    }
    // A missing value has already been refused above, so for an option that requires one, an empty
    // string here was typed as such, as in "--port-file=".
    const std::string value = given->value.value_or("");
    switch (given->id) {
      case 'h':
        // Returns at once, leaving the rest unread: "--help --port x" shows the help, while
        // "--port x --help" fails on the port first.
        options.help = true;
        return options;
      case kVersion:
        options.version = true;
        return options;
      case kPort:
        // 0 is allowed and asks for any free port.
        options.port = ParseNumber<int>("--port", value, 0, 65535);
        break;
      case kBind:
        options.bindAddress = value;
        break;
      case kLineup:
        if (value != "standard" && value != "large") {
          throw UsageError("--lineup is 'standard' or 'large', not '" + value + "'");
        }
        // When the option is repeated the last one wins, as with the other single values.
        options.largeLineup = value == "large";
        break;
      case kChannels:
        options.channels = ParseNumber<int>("--channels", value, 1, 1000000);
        // Only noted here, since --lineup may still follow.
        channelsGiven = true;
        break;
      case kAccount:
        // Each use adds an account to the list.
        options.accounts.push_back(ParseAccount(value));
        break;
      case kNow:
        options.now = ParseNumber<int64_t>("--now", value, 0, INT64_C(253402300799));
        break;
      case kRoundTrip:
        // The limit is 60 seconds. As a new connection's first request waits twice the round trip,
        // that one can take 120.
        options.roundTripMicroseconds = ParseNumber<int64_t>("--round-trip", value, 0, 60000000);
        break;
      case kPortFile:
        options.portFile = value;
        break;
      case kSidName:
        // getopt_long accepts "--sid-name=" as a value, so the empty name has to be caught here.
        if (value.empty()) {
          throw UsageError("--sid-name needs a name");
        }
        options.sidName = value;
        break;
      case kGrowingSidNames:
        options.growingSidNames = true;
        break;
      case kSidLength:
        // The type is unsigned, so "-1" fails to parse instead of wrapping to a huge length.
        options.sidLength = ParseNumber<std::size_t>("--sid-length", value, 1, 1000000);
        break;
      case kFault:
        // Appended in the order given, which is the order in which faults are used.
        options.faults.push_back(ParseFault(value));
        break;
      case kStall:
        options.stall = ParseMilliseconds("--stall", value);
        break;
      case kTrickleInterval:
        options.trickleInterval = ParseMilliseconds("--trickle-interval", value);
        break;
      case kTrickleDuration:
        options.trickleDuration = ParseMilliseconds("--trickle-duration", value);
        break;
      case kFirstByteDelay:
        options.firstByteDelay = ParseMilliseconds("--first-byte-delay", value);
        break;
      case kRedirectTarget:
        options.redirectTarget = value;
        break;
      case kRedirectPort:
        // Starts at 1, unlike --port: a redirect has to name a real port.
        options.redirectPort = ParseNumber<int>("--redirect-port", value, 1, 65535);
        break;
    }
  }
  // Holds the plain words and whatever follows "--". The program takes neither, and the first is
  // named in the error.
  const std::vector<std::string> rest = reader.Rest();
  if (!rest.empty()) {
    throw UsageError("unexpected argument '" + rest.front() + "'");
  }
  // Checked last, so that "--channels 10 --lineup large" works as well as the reverse order.
  if (channelsGiven && !options.largeLineup) {
    throw UsageError("--channels only applies to --lineup large");
  }
  return options;
}

// The defaults here are plain text that nothing checks against the parsing code, so the two must
// be changed together. Only the fault names are filled in, from the same FaultNames() the --fault
// error uses. They are indented by 20 to line up with the descriptions, and Wrapped() supplies the
// newline before the --stall line.
std::string UsageText(const std::string& program) {
  return "usage: " + program +
         " [--port N] [--bind ADDR] [--lineup standard|large] [--channels N]\n"
         "       [--account LOGIN:PASSWORD]... [--now EPOCH] [--round-trip MICROSECONDS]\n"
         "       [--port-file PATH] [--sid-name NAME] [--growing-sid-names] [--sid-length N]\n"
         "       [--fault NAME[:COUNT[:FUNCTION]]]... [--stall MS] [--trickle-interval MS]\n"
         "       [--trickle-duration MS] [--first-byte-delay MS] [--redirect-target URL]\n"
         "       [--redirect-port N]\n"
         "       " +
         program +
         " --help | --version\n"
         "\n"
         "Serves the Dunelo.TV JSON API until SIGINT or SIGTERM. Point a client at it\n"
         "as an HTTP proxy, or at http://ADDR:PORT/v2.0/json/ directly. A value follows\n"
         "its option as '--port 8080' or '--port=8080'; a port in use is refused.\n"
         "\n"
         "  -h, --help        show this text and exit\n"
         "  --version         show the emulator's version and exit\n"
         "  --port N          port to listen on (default 0: any free port)\n"
         "  --bind ADDR       address to listen on (default 127.0.0.1)\n"
         "  --lineup NAME     'standard' (a few hundred channels) or 'large'\n"
         "  --channels N      channel count of the large line-up (default 5000)\n"
         "  --account L:P     an account to accept; repeatable (default demo:demo)\n"
         "  --now EPOCH       fixed current time for the guide horizon (default: clock)\n"
         "  --round-trip US   answer each request US microseconds late, a new\n"
         "                    connection's first request twice that (default 0)\n"
         "  --port-file PATH  also write the bound port number to PATH\n"
         "  --sid-name NAME   the session cookie's name (default DTVSID)\n"
         "  --growing-sid-names  each login names its cookie NAME1, NAME2, ...\n"
         "  --sid-length N    length of each session id (default 32)\n"
         "  --fault F[:C[:FN]]  the next C (default 1) requests for API function FN\n"
         "                    (default any) get fault F; repeatable, used in order.\n"
         "                    F is one of:\n" +
         Wrapped(FaultNames(), 20, 78) +
         "  --stall MS        how long 'stall' waits (default 30000)\n"
         "  --trickle-interval MS  'trickle' sends a byte every MS (default 1000)\n"
         "  --trickle-duration MS  'spread-trickle' sends its last byte MS after the\n"
         "                    request (default 29000)\n"
         "  --first-byte-delay MS  and its first byte MS after it (default 0)\n"
         "  --redirect-target URL  where 'redirect' points\n"
         "  --redirect-port N  the port 'redirect-other-port' points at (default 8080)\n";
}

}  // namespace emulator_app
