// SPDX-License-Identifier: GPL-2.0-or-later
#include "command_line.h"

#include <gtest/gtest.h>

namespace emulator_app {
namespace {

using emulator::Fault;
using namespace std::chrono_literals;

// Checks how ParseCommandLine turns an argument list into ProgramOptions, or into a UsageError
// when it refuses one. Accepted lists are compared field by field with the values they should set,
// and an empty list shows the defaults. Refused lists come in two tables: one asks only for the
// exception, the other for its exact text. The tests share no state, as each call parses a list of
// its own.
TEST(CommandLineTest, HostileAnswersCanBePlannedFromTheCommandLine) {
  const ProgramOptions options = ParseCommandLine({"--fault",
                                                   "trailer-flood",
                                                   "--fault",
                                                   "spread-trickle:3",
                                                   "--fault",
                                                   "redirect-other-port:2:get_url",
                                                   "--growing-sid-names",
                                                   "--sid-length",
                                                   "5000",
                                                   "--sid-name",
                                                   "PHPSESSID",
                                                   "--trickle-duration",
                                                   "29000",
                                                   "--first-byte-delay",
                                                   "19000",
                                                   "--redirect-port",
                                                   "8443",
                                                   "--stall",
                                                   "100",
                                                   "--trickle-interval",
                                                   "5",
                                                   "--redirect-target",
                                                   "http://x.example/"});
  ASSERT_EQ(options.faults.size(), 3u);
  struct Expected {
    Fault fault;
    int count;
    std::string function;
  };
  // A fault is given as name, name:count or name:count:function. Without a count it happens once,
  // and without a function the name stays empty, so "redirect-other-port:2:get_url" gives 2 and
  // "get_url".
  const Expected expected[] = {{Fault::TrailerFlood, 1, ""},
                               {Fault::SpreadTrickle, 3, ""},
                               {Fault::RedirectOtherPort, 2, "get_url"}};
  for (size_t i = 0; i < options.faults.size(); ++i) {
    EXPECT_EQ(options.faults[i].fault, expected[i].fault) << i;
    EXPECT_EQ(options.faults[i].count, expected[i].count) << i;
    EXPECT_EQ(options.faults[i].function, expected[i].function) << i;
  }
  EXPECT_TRUE(options.growingSidNames);
  EXPECT_EQ(options.sidLength, 5000u);
  EXPECT_EQ(options.sidName, "PHPSESSID");
  EXPECT_EQ(options.trickleDuration, 29000ms);
  EXPECT_EQ(options.firstByteDelay, 19000ms);
  EXPECT_EQ(options.redirectPort, 8443);
  EXPECT_EQ(options.stall, 100ms);
  EXPECT_EQ(options.trickleInterval, 5ms);
  EXPECT_EQ(options.redirectTarget, "http://x.example/");

  const ProgramOptions defaults = ParseCommandLine({});
  EXPECT_TRUE(defaults.faults.empty());
  // trickleDuration is tested as a bool, which a bare chrono duration does not allow: it has an
  // unset state apart from any length of time.
  EXPECT_FALSE(defaults.growingSidNames || defaults.sidLength || defaults.trickleDuration);
}

TEST(CommandLineTest, RefusesMalformedFaultsAndNumbers) {
  // In order: an unknown fault name, a count of zero, a count that is no number, and a missing
  // value; then a zero length, an empty name, a negative duration, a port above 65535 and a number
  // with a unit.
  const std::vector<std::vector<std::string>> refused = {
      {"--fault", "flood"},         {"--fault", "stall:0"},
      {"--fault", "stall:x:epg"},   {"--fault"},
      {"--sid-length", "0"},        {"--sid-name", ""},
      {"--trickle-duration", "-1"}, {"--redirect-port", "70000"},
      {"--first-byte-delay", "1s"},
  };
  for (const auto& args : refused) {
    EXPECT_THROW(ParseCommandLine(args), UsageError) << args[0];
  }
}

// One argument list with the three settings it should lead to. A setting the list leaves alone is
// expected at its default: port 0, the standard line-up, no name.
struct AcceptedCase {
  std::vector<std::string> args;
  int port;
  bool largeLineup;
  std::string sidName;
};

// A value may follow as the next argument or after the first '=', so "--sid-name=a=b" gives "a=b".
// A long name may be cut short while only one option fits, and a bare "--" ends the options.
TEST(CommandLineTest, ReadsOptionsAsGetoptLongDoes) {
  const AcceptedCase cases[] = {
      {{"--port", "8080"}, 8080, false, ""},
      {{"--port=8080"}, 8080, false, ""},
      {{"--port=8080", "--"}, 8080, false, ""},
      {{"--lin=large", "--sid-n=X"}, 0, true, "X"},  // unambiguous prefixes
      {{"--sid-name=a=b", "--lineup", "standard"}, 0, false, "a=b"},
      {{}, 0, false, ""},
  };
  for (const AcceptedCase& c : cases) {
    const ProgramOptions options = ParseCommandLine(c.args);
    EXPECT_EQ(c.port, options.port) << ::testing::PrintToString(c.args);
    EXPECT_EQ(c.largeLineup, options.largeLineup) << ::testing::PrintToString(c.args);
    EXPECT_EQ(c.sidName, options.sidName) << ::testing::PrintToString(c.args);
  }
  // --version settles the outcome before the unknown option after it can be refused.
  EXPECT_TRUE(ParseCommandLine({"--version", "--bogus"}).version);
  EXPECT_TRUE(ParseCommandLine({"-h"}).help);
  EXPECT_TRUE(ParseCommandLine({"--help"}).help);
  // Only the first colon separates login from password, so a password may hold colons itself.
  const ProgramOptions account = ParseCommandLine({"--account=me:pa:ss"});
  ASSERT_EQ(1u, account.accounts.size());
  EXPECT_EQ("pa:ss", account.accounts[0].second);
}

// The message is compared whole, so a change of wording in the parser has to be made here too.
struct RefusedCase {
  std::vector<std::string> args;
  std::string message;
};

TEST(CommandLineTest, SaysWhatIsWrongWithoutEchoingValues) {
  // "--sid" fits two options and is refused, where "--sid-n" above fits one. After "--" even
  // "--port=1" is a plain argument. --channels is a valid option, but is refused without the large
  // line-up.
  const RefusedCase cases[] = {
      {{"--port"}, "--port needs a value"},
      {{"--port="}, "--port needs a number from 0 to 65535, not ''"},
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--pasword=secret"}, "unknown option '--pasword'"},
      {{"--sid"}, "ambiguous option '--sid': --sid-name, --sid-length?"},
      {{"--growing-sid-names=yes"}, "--growing-sid-names takes no value"},
      {{"--version=2"}, "--version takes no value"},
      {{"-x"}, "unknown option '-x'"},
      {{"stray"}, "unexpected argument 'stray'"},
      {{"--", "--port=1"}, "unexpected argument '--port=1'"},
      {{"--account=nopassword"}, "--account needs LOGIN:PASSWORD"},
      {{"--channels=5"}, "--channels only applies to --lineup large"},
  };
  for (const RefusedCase& c : cases) {
    try {
      ParseCommandLine(c.args);
      // Reached only if the parser returned normally; without it, a wrongly accepted list would
      // pass unnoticed.
      ADD_FAILURE() << "accepted " << ::testing::PrintToString(c.args);
    } catch (const UsageError& error) {
      EXPECT_EQ(c.message, error.what()) << ::testing::PrintToString(c.args);
      // Matters for the misspelt password option: its message may quote the name before '=', but
      // not the value after it.
      EXPECT_EQ(std::string::npos, std::string(error.what()).find("secret"));
    }
  }
}

}  // namespace
}  // namespace emulator_app
