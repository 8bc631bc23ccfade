// SPDX-License-Identifier: GPL-2.0-or-later
// The command line read as getopt_long reads it, and the times a user writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "command_line.h"
#include "time_text.h"

namespace {

using pvrhost::CommandArguments;
using pvrhost::HostOptions;
using pvrhost::OptionShape;

// The first two options take a value and `--radio` is a bare flag. `--hours` also shares its first
// letter with the host's `--help` and `--helpers`, which the ambiguity case below relies on.
const std::vector<OptionShape> kGuideOptions = {
    {"--from", true}, {"--hours", true}, {"--radio", false}};

struct ArgumentsCase {
  std::vector<std::string> words;  // after the command
  // Empty when the option was not given at all.
  std::optional<std::string> from;
  bool radio;
  std::vector<std::string> positionals;
  int verbosity;
  bool json;
};

TEST(CommandLineTest, CommandOptionsHostOptionsAndPositionalsInAnyOrder) {
  // An abbreviation counts when it fits one option only, so `--rad` is `--radio`. `--verbose`
  // takes the next word only if that is a level: with `2 101` it gives 2 and leaves 101, with
  // `101` alone it gives 3. After `--` everything is positional, even `-5`, and so is a lone `-`.
  const ArgumentsCase cases[] = {
      {{"101", "--from", "now"}, "now", false, {"101"}, 0, false},
      {{"--from=now", "101"}, "now", false, {"101"}, 0, false},
      {{"--from", "a", "--from", "b", "101"}, "b", false, {"101"}, 0, false},  // the last one
                                                                               // counts
      {{"--json", "101", "-v"}, std::nullopt, false, {"101"}, 3, true},
      {{"--verbose", "101"}, std::nullopt, false, {"101"}, 3, false},  // 101 is no level
      {{"--verbose", "2", "101"}, std::nullopt, false, {"101"}, 2, false},
      {{"-v1", "101"}, std::nullopt, false, {"101"}, 1, false},
      {{"--rad", "101"}, std::nullopt, true, {"101"}, 0, false},
      {{"--", "--from", "-5"}, std::nullopt, false, {"--from", "-5"}, 0, false},
      {{"-", "101"}, std::nullopt, false, {"-", "101"}, 0, false},
  };
  for (const ArgumentsCase& c : cases) {
    std::string words;
    for (const std::string& word : c.words) words += word + " ";
    SCOPED_TRACE(words);
    // Fresh for each row, since host options found after the command are stored here and would
    // otherwise carry over.
    HostOptions host;
    CommandArguments arguments("guide", kGuideOptions, c.words, 0, host);
    EXPECT_EQ(c.from, arguments.Value("--from"));
    EXPECT_EQ(c.radio, arguments.Flag("--radio"));
    std::vector<std::string> positionals;
    // Each call takes the next positional, so the loop asks for exactly as many as the row
    // expects.
    for (std::size_t i = 0; i < c.positionals.size(); ++i)
      positionals.push_back(arguments.Positional("a word"));
    EXPECT_EQ(c.positionals, positionals);
    // Throws while positionals are left, which catches surplus words the loop above never asks
    // for.
    EXPECT_NO_THROW(arguments.Finish());
    EXPECT_EQ(c.verbosity, host.verbosity);
    EXPECT_EQ(c.json, host.json);
  }
}

struct RefusalCase {
  std::vector<std::string> words;
  std::string message;
};

TEST(CommandLineTest, RefusesWithTheWordsOfTheMistake) {
  // `--h` fits options of both the command and the host, and the message lists them all. A bad
  // value for the host's own `--verbose` is reported without the `guide: ` prefix.
  const RefusalCase cases[] = {
      {{"--h", "3", "101"}, "guide: ambiguous option '--h' (--hours, --helpers, --help)"},
      {{"--nope"}, "guide: unknown option '--nope'"},
      {{"--radio=yes"}, "guide: --radio takes no value"},
      {{"101", "--from"}, "guide: --from needs a value"},
      {{"-q"}, "guide: unknown option '-q'"},
      {{"--verbose=7"}, "--verbose needs a number from 0 to 3, not '7'"},
  };
  for (const RefusalCase& c : cases) {
    HostOptions host;
    try {
      // The constructor alone must find these mistakes: no value is asked for before the failure
      // below is recorded.
      CommandArguments arguments("guide", kGuideOptions, c.words, 0, host);
      ADD_FAILURE() << c.message << ": accepted";
    } catch (const pvrhost::UsageError& error) {
      EXPECT_EQ(c.message, error.what());
    }
  }
  HostOptions host;
  // Two positionals with only one taken: the constructor accepts them, and the surplus shows only
  // in Finish().
  CommandArguments leftover("guide", kGuideOptions, {"101", "102"}, 0, host);
  leftover.Positional("a CHANNEL id");
  EXPECT_THROW(leftover.Finish(), pvrhost::UsageError);
}

// A channel id is the host's unsigned int: every one up to UINT_MAX, written as digits alone.
TEST(CommandLineTest, ChannelIdsAreWholeNumbersUpToUintMax) {
  // 4294967296 is one past the largest id and must be refused, not wrap round to 0. The sign and
  // the leading blank are cases that strtoul would let through.
  const std::pair<const char*, std::optional<unsigned int>> cases[] = {
      {"0", 0u},
      {"101", 101u},
      {"4294967295", 4294967295u},
      {"4294967296", {}},
      {"4294967295x", {}},
      {"+101", {}},
      {" 101", {}},
      {"", {}},
      {"1e3", {}},
  };
  for (const auto& [word, id] : cases) {
    SCOPED_TRACE(word);
    HostOptions host;
    // The empty word is still a positional, so it is refused as a bad number and quoted as ''.
    CommandArguments arguments("url", {}, {word}, 0, host);
    if (id) {
      EXPECT_EQ(*id, arguments.ChannelId());
    } else {
      try {
        arguments.ChannelId();
        ADD_FAILURE() << "accepted";
      } catch (const pvrhost::UsageError& error) {
        EXPECT_EQ(
            "url: CHANNEL needs a number from 0 to 4294967295, not '" + std::string(word) + "'",
            error.what());
      }
    }
  }
}

struct InvocationCase {
  std::vector<std::string> words;
  std::string command;
  std::vector<std::string> arguments;
  std::optional<std::string> addon;
  bool version;
};

TEST(CommandLineTest, HostOptionsStopAtTheCommand) {
  // Words after the command are handed on unread: in the second row `--addon y` stays among the
  // arguments and the host's add-on remains `x`. No words at all is no error here, just an empty
  // command.
  const InvocationCase cases[] = {
      {{"--addon", "x", "info"}, "info", {}, "x", false},
      {{"--addon=x", "guide", "--addon", "y"}, "guide", {"--addon", "y"}, "x", false},
      {{"--", "info", "--json"}, "info", {"--json"}, std::nullopt, false},
      {{"--version"}, "", {}, std::nullopt, true},
      {{}, "", {}, std::nullopt, false},
  };
  for (const InvocationCase& c : cases) {
    const pvrhost::Invocation invocation = pvrhost::ParseInvocation(c.words);
    EXPECT_EQ(c.command, invocation.command);
    EXPECT_EQ(c.arguments, invocation.arguments);
    EXPECT_EQ(c.addon, invocation.host.addon);
    EXPECT_EQ(c.version, invocation.host.version);
  }
}

struct TimeCase {
  const char* text;
  std::optional<time_t> expected;
  const char* problem;  // what ParseTime says is wrong; empty: nothing or only the form
};

TEST(TimeTextTest, RefusesImpossibleDaysAndReadsIsoTimes) {
  // POSIX gives the offset as what is added to local time to reach UTC, hence the minus for a zone
  // ahead of it.
  setenv("TZ", "XYZ-2", 1);  // UTC+2, no daylight saving
  tzset();
  // Supplies the day for texts with a time only: `14:00:30` becomes 12:00:30 UTC on this date,
  // 1363348830.
  const time_t now = 1363350600;  // 2013-03-15 12:30 UTC = 14:30 local
  // 14:00 local, 12:00Z, 13:00+01:00 and 07:00-0500 are all the same instant, 1363348800. The year
  // 2000 has a 29 February and 1900 has none, as a century is a leap year only when divisible by
  // 400.
  const TimeCase cases[] = {
      {"2013-03-15T14:00", 1363348800, ""},
      {"2013-03-15T14:00:30", 1363348830, ""},
      {"2013-03-15 14:00:30", 1363348830, ""},
      {"2013-03-15T12:00Z", 1363348800, ""},
      {"2013-03-15T12:00:00Z", 1363348800, ""},
      {"2013-03-15T13:00+01:00", 1363348800, ""},
      {"2013-03-15T07:00-0500", 1363348800, ""},
      {"2013-03-15T13:00+01", 1363348800, ""},
      {"14:00:30", 1363348830, ""},
      {"2012-02-29", 1330466400, ""},
      {"2000-02-29 12:00", 951818400, ""},
      {"2026-02-30", std::nullopt, "February 2026 has 28 days"},
      {"2013-02-29", std::nullopt, "February 2013 has 28 days"},
      {"1900-02-29", std::nullopt, "February 1900 has 28 days"},
      {"2013-04-31 10:00", std::nullopt, "April 2013 has 30 days"},
      {"2013-00-10", std::nullopt, "there is no month 0"},
      {"2013-03-15T24:00", std::nullopt, "no such time of day"},
      {"2013-03-15T12:60", std::nullopt, "no such time of day"},
      {"12:00:61", std::nullopt, "no such time of day"},
      {"2013-3-15", std::nullopt, ""},
      {"2013-03-15T", std::nullopt, ""},
      {"2013-03-15T12", std::nullopt, ""},
      {"2013-03-15t12:00", std::nullopt, ""},
      {"2013-03-15T12:00+1", std::nullopt, ""},
      {"2013-03-15T12:00+25:00", std::nullopt, ""},
      {"+5:00", std::nullopt, ""},
      {" 12:00", std::nullopt, ""},
  };
  for (const TimeCase& c : cases) {
    // Declared inside the loop so that an empty result cannot be hidden by the previous row's
    // message.
    std::string problem;
    EXPECT_EQ(c.expected, pvrhost::ParseTime(c.text, now, &problem)) << c.text;
    EXPECT_EQ(c.problem, problem) << c.text;
  }
  // The zone belongs to the whole process, so tests run later would otherwise still compute in
  // UTC+2. A failed EXPECT does not end the test, so this is reached after a failing row too.
  unsetenv("TZ");
  tzset();
}

}  // namespace
