#include "command_line.h"

#include <charconv>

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
         "       [--port-file PATH]\n"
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
         "  --port-file PATH  also write the bound port number to PATH\n";
}

}  // namespace emulator_app
