#include "command_line.h"

#include <algorithm>
#include <charconv>

#include "fault_names.h"

namespace emulator_app {
namespace {

template <typename Number>
Number ParseNumber(const std::string& option, const std::string& text, Number low, Number high) {
  Number value{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end || value < low || value > high) {
    throw UsageError(option + " needs a number from " + std::to_string(low) + " to " +
                     std::to_string(high) + ", not '" + text + "'");
  }
  return value;
}

std::pair<std::string, std::string> ParseAccount(const std::string& text) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0) {
    throw UsageError("--account needs LOGIN:PASSWORD");
  }
  return {text.substr(0, colon), text.substr(colon + 1)};
}

constexpr int64_t kLongestWaitMs = 3600 * 1000;

// NAME[:COUNT[:FUNCTION]]
PlannedFault ParseFault(const std::string& text) {
  const size_t colon = text.find(':');
  const std::string name = text.substr(0, colon);
  const std::optional<emulator::Fault> fault = FaultNamed(name);
  if (!fault) {
    throw UsageError("--fault needs one of " + FaultNames() + ", not '" + name + "'");
  }
  PlannedFault planned{*fault, 1, ""};
  if (colon != std::string::npos) {
    const size_t second = text.find(':', colon + 1);
    planned.count = ParseNumber<int>("--fault's count", text.substr(colon + 1, second - colon - 1),
                                     1, 1000000000);
    if (second != std::string::npos) {
      planned.function = text.substr(second + 1);
    }
  }
  return planned;
}

std::chrono::milliseconds ParseMilliseconds(const std::string& option, const std::string& text) {
  return std::chrono::milliseconds(ParseNumber<int64_t>(option, text, 0, kLongestWaitMs));
}

// `words` as lines of at most `width` columns, each indented by `indent` blanks.
std::string Wrapped(const std::string& words, size_t indent, size_t width) {
  std::string out;
  std::string line(indent, ' ');
  size_t at = 0;
  while (at < words.size()) {
    const size_t end = std::min(words.find(' ', at), words.size());
    const std::string word = words.substr(at, end - at);
    if (line.size() > indent && line.size() + 1 + word.size() > width) {
      out += line + "\n";
      line.assign(indent, ' ');
    }
    line += (line.size() > indent ? " " : "") + word;
    at = end + 1;
  }
  return out + line + "\n";
}

}  // namespace

ProgramOptions ParseCommandLine(const std::vector<std::string>& args) {
  ProgramOptions options;
  bool channelsGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      return options;
    }
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) {
        throw UsageError(arg + " needs a value");
      }
      return args[++i];
    };
    if (arg == "--port") {
      options.port = ParseNumber<int>(arg, value(), 0, 65535);
    } else if (arg == "--bind") {
      options.bindAddress = value();
    } else if (arg == "--lineup") {
      const std::string& name = value();
      if (name != "standard" && name != "large") {
        throw UsageError("--lineup is 'standard' or 'large', not '" + name + "'");
      }
      options.largeLineup = name == "large";
    } else if (arg == "--channels") {
      options.channels = ParseNumber<int>(arg, value(), 1, 1000000);
      channelsGiven = true;
    } else if (arg == "--account") {
      options.accounts.push_back(ParseAccount(value()));
    } else if (arg == "--now") {
      options.now = ParseNumber<int64_t>(arg, value(), 0, INT64_C(253402300799));
    } else if (arg == "--round-trip") {
      options.roundTripMicroseconds = ParseNumber<int64_t>(arg, value(), 0, 60000000);
    } else if (arg == "--port-file") {
      options.portFile = value();
    } else if (arg == "--sid-name") {
      options.sidName = value();
      if (options.sidName.empty()) {
        throw UsageError("--sid-name needs a name");
      }
    } else if (arg == "--growing-sid-names") {
      options.growingSidNames = true;
    } else if (arg == "--sid-length") {
      options.sidLength = ParseNumber<std::size_t>(arg, value(), 1, 1000000);
    } else if (arg == "--fault") {
      options.faults.push_back(ParseFault(value()));
    } else if (arg == "--stall") {
      options.stall = ParseMilliseconds(arg, value());
    } else if (arg == "--trickle-interval") {
      options.trickleInterval = ParseMilliseconds(arg, value());
    } else if (arg == "--trickle-duration") {
      options.trickleDuration = ParseMilliseconds(arg, value());
    } else if (arg == "--first-byte-delay") {
      options.firstByteDelay = ParseMilliseconds(arg, value());
    } else if (arg == "--redirect-target") {
      options.redirectTarget = value();
    } else if (arg == "--redirect-port") {
      options.redirectPort = ParseNumber<int>(arg, value(), 1, 65535);
    } else {
      throw UsageError("unknown option '" + arg + "'");
    }
  }
  if (channelsGiven && !options.largeLineup) {
    throw UsageError("--channels only applies to --lineup large");
  }
  return options;
}

std::string UsageText(const std::string& program) {
  return "usage: " + program +
         " [--port N] [--bind ADDR] [--lineup standard|large] [--channels N]\n"
         "       [--account LOGIN:PASSWORD]... [--now EPOCH] [--round-trip MICROSECONDS]\n"
         "       [--port-file PATH] [--sid-name NAME] [--growing-sid-names] [--sid-length N]\n"
         "       [--fault NAME[:COUNT[:FUNCTION]]]... [--stall MS] [--trickle-interval MS]\n"
         "       [--trickle-duration MS] [--first-byte-delay MS] [--redirect-target URL]\n"
         "       [--redirect-port N]\n"
         "\n"
         "Serves the Dunelo.TV JSON API until SIGINT or SIGTERM. Point a client at it\n"
         "as an HTTP proxy, or at http://ADDR:PORT/v2.0/json/ directly.\n"
         "\n"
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
