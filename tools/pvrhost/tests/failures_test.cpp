// SPDX-License-Identifier: GPL-2.0-or-later
// pvrhost when things go wrong: each cause gets its own message, in the user's
// words first, and its own exit status.
#include <json/writer.h>

#include <cstdlib>
#include <optional>
#include <set>

#include "emulator/guide.h"
#include "pvrhost_fixture.h"

namespace {

using namespace pvrhosttest;
using namespace std::chrono_literals;

// A line of stderr that starts with `start` and holds `holds`.
struct Line {
  std::string start;
  // An empty text is found in any line, so then `start` alone decides.
  std::string holds;
};

// Whether `lines` appear in `text` in this order, each on a line of its own.
::testing::AssertionResult InOrder(const std::string& text, const std::vector<Line>& lines) {
  // A single pass: `next` is the expected line being waited for, and a line of output can satisfy
  // just one. Other lines may stand between. With A then B expected, the output "B, A" ends with
  // next at 1, and B is reported as missing.
  std::size_t next = 0;
  for (const std::string& line : Lines(text)) {
    // The bounds test must stay first: once all the expected lines are matched, lines[next] would
    // be past the end.
    const bool matches = next < lines.size() && line.rfind(lines[next].start, 0) == 0 &&
                         line.find(lines[next].holds) != std::string::npos;
    if (matches) ++next;
  }
  if (next == lines.size()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "no line '" << lines[next].start << "...' holding '"
                                       << lines[next].holds << "' in order in:\n"
                                       << text;
}

// What the add-on meets: the emulator as it is, a proxy address where nothing listens any more, or
// a login request that hangs.
enum class Service { Answering, Unreachable, Stalled };

struct StartFailureCase {
  const char* name;
  Environment environment;
  Service service;
  int status;
  // Expected in this order. The last one must also begin the final line of stderr, so the list may
  // not be empty.
  std::vector<Line> stderrLines;
  bool addonStarted;  // ADDON_Create ran
};

// googletest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's bytes.
void PrintTo(const StartFailureCase& c, std::ostream* out) { *out << c.name; }

class PvrhostStartFailureTest : public PvrhostTest,
                                public ::testing::WithParamInterface<StartFailureCase> {};

TEST_P(PvrhostStartFailureTest, SaysWhyAndStopsThere) {
  const StartFailureCase& c = GetParam();
  const ServiceReset reset;
  Environment environment = c.environment;
  if (c.service == Service::Unreachable) {
    // A port that was just listened on and no longer is.
    emulator::ServiceEmulator gone;
    gone.Start();
    // The emulator is stopped before pvrhost runs, so a connection to this address finds no
    // listener.
    environment["http_proxy"] = gone.ProxyUrl();
    gone.Stop();
  } else if (c.service == Service::Stalled) {
    // The stall of 60 s is shorter than the 80 s given to the run below, which leaves room for the
    // add-on to report the failure itself.
    service_->SetStallDuration(60s);
    service_->InjectFault(emulator::Fault::Stall, 3, "login");
  }
  // The emulator may already have counted logins from earlier runs, so the check at the end
  // compares with this number and not with zero.
  const std::size_t loginsBefore = service_->CountRequests("login");

  const ProcessResult result = Pvrhost({"channels"}, environment, 80s);
  EXPECT_EQ(c.status, result.status) << result.err;
  EXPECT_EQ("", result.out);
  EXPECT_TRUE(InOrder(result.err, c.stderrLines));
  const auto lines = Lines(result.err);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(c.stderrLines.back().start, lines.back().substr(0, c.stderrLines.back().start.size()))
      << "the host's message comes last:\n"
      << result.err;
  if (!c.addonStarted) {
    // rfind at position 0 tests the beginning of the line alone, so the host's own message may
    // still name pvr.dunelo further on, as the NoPassword case does.
    for (const std::string& line : lines)
      EXPECT_NE(0u, line.rfind("pvr.dunelo", 0)) << "the add-on never ran: " << line;
    EXPECT_EQ(loginsBefore, service_->CountRequests("login"));
  }
}

const Line kNotStarted{kDidNotStart, ""};

// A missing login and a missing password part ways: without a login the add-on is started and
// complains itself, status 1; without a password the host refuses before starting it, with status
// 2 and a single expected line. std::nullopt takes the variable out of the environment, which is
// not the same as an empty value.
INSTANTIATE_TEST_SUITE_P(
    Causes, PvrhostStartFailureTest,
    ::testing::Values(
        StartFailureCase{
            "WrongPassword",
            {{"DUNELO_PASSWORD", "wrong"}},
            Service::Answering,
            1,
            {{"pvr.dunelo: ",
              "The service refused the login: Wrong login or password (error code 12)"},
             {kFailedLogin, ""},
             kNotStarted},
            true},
        StartFailureCase{
            "UnreachableService",
            {},
            Service::Unreachable,
            1,
            {{"pvr.dunelo: Cannot reach the service at api.dunelo.tv", ""}, kNotStarted},
            true},
        StartFailureCase{"StalledService",
                         {},
                         Service::Stalled,
                         1,
                         {{"pvr.dunelo: ", "stopped answering"}, kNotStarted},
                         true},
        StartFailureCase{"NoLogin",
                         {{"DUNELO_LOGIN", std::nullopt}},
                         Service::Answering,
                         1,
                         {{"pvr.dunelo: ", "The login failed: no login is set"}, kNotStarted},
                         true},
        StartFailureCase{"NoPassword",
                         {{"DUNELO_PASSWORD", std::nullopt}},
                         Service::Answering,
                         2,
                         {{"pvrhost: no password is set for pvr.dunelo, and there is no terminal "
                           "to ask for it at: set "
                           "DUNELO_PASSWORD (or PVRHOST_SETTING_PASSWORD) in the environment, or "
                           "put <setting id=\"password\" "
                           "value=\"...\"/> in ",
                           "/pvrhost/userdata/addon_data/pvr.dunelo/settings.xml"}},
                         false}),
    [](const ::testing::TestParamInfo<StartFailureCase>& info) {
      // This becomes part of the test's name, so it must be unique in the list and made of letters
      // and digits.
      return std::string(info.param.name);
    });

// An entry point that answers an error: exit 3, the call named after the user's words.
struct CallFailureCase {
  const char* name;
  std::string broken;  // the service function that answers a server error
  std::vector<std::string> arguments;
  // Text between two pieces is left open, so the guide message may say more after the channel's
  // name.
  std::vector<std::string> message;  // pieces of the host's last line, in order
};

void PrintTo(const CallFailureCase& c, std::ostream* out) { *out << c.name; }

class PvrhostCallFailureTest : public PvrhostTest,
                               public ::testing::WithParamInterface<CallFailureCase> {};

// Breaks one service function and leaves the others alone, so the function decides how far the
// command gets: `url 101` fails at GetChannels with channel_list broken and at GetLiveStreamURL
// with get_url broken.
TEST_P(PvrhostCallFailureTest, NamesTheCall) {
  const CallFailureCase& c = GetParam();
  const ServiceReset reset;
  service_->SetHandler(c.broken, [](const emulator::RecordedRequest&) {
    return emulator::Answer{503, "<html>Service Unavailable</html>", "text/html", {}};
  });
  const ProcessResult result = Pvrhost(c.arguments);
  EXPECT_EQ(3, result.status) << result.err;
  EXPECT_EQ("", result.out);
  const auto lines = Lines(result.err);
  ASSERT_FALSE(lines.empty());
  std::size_t at = 0;
  for (const std::string& piece : c.message) {
    // Each search starts where the previous piece was found, which enforces the order. The assert
    // must come before the next round, because a search from npos finds nothing and would blame
    // the wrong piece.
    at = lines.back().find(piece, at);
    ASSERT_NE(std::string::npos, at) << "'" << piece << "' in order in " << lines.back();
  }
  // The add-on's own line, just before, carries the cause.
  EXPECT_TRUE(InOrder(result.err, {{"pvr.dunelo: ", ""}, {c.message.front(), ""}}));
}

INSTANTIATE_TEST_SUITE_P(
    Calls, PvrhostCallFailureTest,
    ::testing::Values(
        CallFailureCase{"Channels",
                        "channel_list",
                        {"url", "101"},
                        {"pvrhost: the add-on could not list the TV channels (GetChannels answered "
                         "SERVER_ERROR (-3))"}},
        CallFailureCase{"Groups",
                        "channel_list",
                        {"groups"},
                        {"pvrhost: the add-on could not list the TV channel groups "
                         "(GetChannelGroups answered SERVER_ERROR (-3))"}},
        CallFailureCase{
            "Guide",
            "epg",
            {"guide", "101", "--from", "2013-03-15 12:00", "--hours", "3"},
            {"pvrhost: the add-on could not fetch the guide of channel 101, Dunelo News",
             " (GetEPGForChannel answered SERVER_ERROR (-3))"}},
        CallFailureCase{"StreamUrl",
                        "get_url",
                        {"url", "101"},
                        {"pvrhost: the add-on gave no stream for channel 101, Dunelo News",
                         " (GetLiveStreamURL answered no URL)"}}),
    [](const ::testing::TestParamInfo<CallFailureCase>& info) {
      return std::string(info.param.name);
    });

// The emulator's own guide for some channels, a server error for the others.
emulator::Answer GuideOrFailure(const emulator::RecordedRequest& request,
                                const std::set<int>& failing) {
  // A failing channel gets its 500 whatever the day is. A missing `cid` counts as channel 0; a
  // missing or unreadable `day` gives an empty guide with status 200, not an error.
  const auto cid = request.params.find("cid");
  const auto day = request.params.find("day");
  const int id = cid != request.params.end() ? std::atoi(cid->second.c_str()) : 0;
  if (failing.count(id) > 0) return {500, "<html>Internal Server Error</html>", "text/html", {}};
  Json::Value list(Json::arrayValue);
  const auto number =
      day != request.params.end() ? emulator::ParseDayCode(day->second) : std::nullopt;
  if (number) {
    for (const auto& p : emulator::GuideForDate(id, *number * emulator::kSecondsPerDay)) {
      Json::Value entry;
      entry["progname"] = p.title;
      entry["ut_start"] = Json::Int64{p.start};
      entry["ut_end"] = Json::Int64{p.end};
      list.append(entry);
    }
  }
  Json::Value root;
  root["epg"] = list;
  return {200, Json::writeString(Json::StreamWriterBuilder(), root), "application/json", {}};
}

// Two channels of one group answer errors and the rest do not: the grid must still show the rest,
// name the failed ones on the last error line and exit with 3.
TEST_F(PvrhostTest, GridShowsTheOtherChannelsAndNamesTheFailedOnes) {
  const ServiceReset reset;
  std::vector<emulator::Channel> news;
  for (const auto& group : Lineup().groups) {
    if (group.name == "News") news = group.channels;
  }
  // Index 3 is used below, so four channels are the least; a lineup without a News group leaves
  // the list empty and stops here.
  ASSERT_GE(news.size(), 4u);
  // The second and fourth fail, so a working channel comes after a failed one and shows whether
  // one failure ends the fetching.
  const std::set<int> failing = {news[1].id, news[3].id};
  // The set is captured by value, so the stored handler has its own copy and does not depend on
  // this function's variable.
  service_->SetHandler(
      "epg", [failing](const emulator::RecordedRequest& r) { return GuideOrFailure(r, failing); });
  const std::string named = "pvrhost: the add-on could not fetch the guide of 2 of " +
                            std::to_string(news.size()) +
                            " channels: " + std::to_string(news[1].id) + " " + news[1].name + "; " +
                            std::to_string(news[3].id) + " " + news[3].name +
                            " (GetEPGForChannel answered SERVER_ERROR (-3))";
  const std::vector<std::string> window = {
      "grid", "--from", "2013-03-15 12:00", "--group", "News", "--width", "100"};

  // JSON has no record for a failed channel, while the table keeps its row with a note; both end
  // with the same error line and status.
  for (const bool json : {false, true}) {
    std::vector<std::string> arguments = window;
    if (json) arguments.push_back("--json");
    const ProcessResult result = Pvrhost(arguments);
    EXPECT_EQ(3, result.status) << result.err;
    const auto errors = Lines(result.err);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(named, errors.back());
    if (json) {
      std::set<int> shown;
      // A channel with several programmes may give several records; the set folds them into one
      // id.
      for (const auto& record : JsonLines(result.out)) shown.insert(record["channel"].asInt());
      std::set<int> expected;
      for (const auto& channel : news) {
        if (failing.count(channel.id) == 0) expected.insert(channel.id);
      }
      EXPECT_EQ(expected, shown);
      continue;
    }
    const auto lines = Lines(result.out);
    // Two lines stand above the channel rows, which is why the loop starts at 2. With six channels
    // the output must have eight lines.
    ASSERT_EQ(news.size() + 2, lines.size()) << result.out;
    std::size_t marked = 0;
    for (std::size_t i = 2; i < lines.size(); ++i) {
      // An empty guide and a failed one must read differently: "no programmes" would hide the
      // error.
      EXPECT_EQ(std::string::npos, lines[i].find("no programmes")) << lines[i];
      if (lines[i].find("no guide: the add-on failed") != std::string::npos) ++marked;
    }
    EXPECT_EQ(failing.size(), marked) << result.out;
  }
}

// Error lines of the add-on show without asking; the rest with --verbose.
struct VerbosityCase {
  std::vector<std::string> arguments;
  std::vector<std::string> shown;
  std::vector<std::string> hidden;
};

TEST_F(PvrhostTest, VerbosityAddsTheLowerLevels) {
  // Without a number --verbose means the highest level: `info` is not a level, so it stays the
  // command. Level 1 hides the same lines as no option, level 2 adds [info], and the last case
  // adds [debug] too.
  const VerbosityCase cases[] = {
      {{"info"}, {}, {"[info]", "[debug]"}},
      {{"--verbose", "1", "info"}, {}, {"[info]", "[debug]"}},
      {{"--verbose", "2", "info"}, {"pvrhost [info]: loaded "}, {"[debug]"}},
      {{"--verbose", "info"},
       {"pvrhost [info]: loaded ", "pvrhost [debug]: setting 'password' answered"},
       {}},
  };
  for (const VerbosityCase& c : cases) {
    const ProcessResult result = Pvrhost(c.arguments);
    EXPECT_EQ(0, result.status) << result.err;
    for (const std::string& text : c.shown)
      EXPECT_NE(std::string::npos, result.err.find(text)) << result.err;
    for (const std::string& text : c.hidden)
      EXPECT_EQ(std::string::npos, result.err.find(text)) << result.err;
  }
}

}  // namespace
