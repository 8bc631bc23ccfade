#include "command_line.h"

#include <gtest/gtest.h>

namespace emulator_app {
namespace {

using emulator::Fault;
using namespace std::chrono_literals;

TEST(CommandLineTest, HostileAnswersCanBePlannedFromTheCommandLine) {
  const ProgramOptions options = ParseCommandLine(
      {"--fault", "trailer-flood", "--fault", "spread-trickle:3", "--fault",
       "redirect-other-port:2:get_url", "--growing-sid-names", "--sid-length", "5000",
       "--sid-name", "PHPSESSID", "--trickle-duration", "29000", "--first-byte-delay", "19000",
       "--redirect-port", "8443", "--stall", "100", "--trickle-interval", "5",
       "--redirect-target", "http://x.example/"});
  ASSERT_EQ(options.faults.size(), 3u);
  struct Expected {
    Fault fault;
    int count;
    std::string function;
  };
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
  EXPECT_FALSE(defaults.growingSidNames || defaults.sidLength || defaults.trickleDuration);
}

TEST(CommandLineTest, RefusesMalformedFaultsAndNumbers) {
  const std::vector<std::vector<std::string>> refused = {
      {"--fault", "flood"},          {"--fault", "stall:0"},
      {"--fault", "stall:x:epg"},    {"--fault"},
      {"--sid-length", "0"},         {"--sid-name", ""},
      {"--trickle-duration", "-1"},  {"--redirect-port", "70000"},
      {"--first-byte-delay", "1s"},
  };
  for (const auto& args : refused) {
    EXPECT_THROW(ParseCommandLine(args), UsageError) << args[0];
  }
}

}  // namespace
}  // namespace emulator_app
