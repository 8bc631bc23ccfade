// SPDX-License-Identifier: GPL-2.0-or-later
// pvrhost doing what it is for: every command against the add-on and the emulator.
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <tuple>

#include "emulator/guide.h"
#include "emulator/stream_url.h"
#include "pvrhost_fixture.h"
#include "textkit/text_width.h"

namespace {

namespace fs = std::filesystem;
using namespace pvrhosttest;

// Runs the pvrhost program with one command line after another and checks its exit status, stdout
// and stderr. Expected channels, groups and programmes come from the emulator the add-on talks to,
// so the tests follow its data instead of repeating it. The parameterised suites take their cases
// from small structs, and a PrintTo for each gives GoogleTest a readable form. The exit cases tell
// four results apart: 0 for success, 1 for an add-on that did not load or start, 2 for a wrong
// command line and 3 for an unknown channel or group.
TEST_F(PvrhostTest, InfoTellsApiVersionsBackendAndCapabilities) {
  const ProcessResult text = Pvrhost({"info"});
  ASSERT_EQ(0, text.status) << text.err;
  EXPECT_NE(std::string::npos, text.out.find("1.6.0 (minimum 1.6.0; host 1.6.0)")) << text.out;
  EXPECT_NE(std::string::npos, text.out.find(std::string("Dunelo.TV ") + PVRHOST_PROJECT_VERSION))
      << text.out;

  const ProcessResult json = Pvrhost({"--json", "info"});
  ASSERT_EQ(0, json.status) << json.err;
  const auto records = JsonLines(json.out);
  ASSERT_EQ(1u, records.size());
  EXPECT_EQ("pvr.dunelo", records[0]["addon_id"].asString());
  EXPECT_EQ("1.6.0", records[0]["api_version"].asString());
  EXPECT_EQ("Dunelo.TV", records[0]["backend_name"].asString());
  EXPECT_EQ(PVRHOST_PROJECT_VERSION, records[0]["backend_version"].asString());
  EXPECT_TRUE(records[0]["capabilities"]["supports_epg"].asBool());
  EXPECT_FALSE(records[0]["capabilities"]["supports_recordings"].asBool());
}

TEST_F(PvrhostTest, ChannelsAsJsonAreTheWholeLineupWithTheirGroups) {
  for (const bool radio : {false, true}) {
    // The option stands after the command for radio and before it for TV, so --json is tried in
    // both places.
    const ProcessResult result =
        Pvrhost(radio ? std::vector<std::string>{"channels", "--radio", "--json"}
                      : std::vector<std::string>{"--json", "channels"});
    ASSERT_EQ(0, result.status) << result.err;
    const auto records = JsonLines(result.out);
    // Listings asks for video, the opposite of radio.
    const auto listings = Listings(!radio);
    // This has to stop the test on a mismatch, because the loop below uses one index for both
    // lists.
    ASSERT_EQ(listings.size(), records.size()) << (radio ? "radio" : "tv");
    // Comparing by position checks the order as well as the content: the output must keep the
    // order of the service.
    for (std::size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(listings[i].id, records[i]["id"].asInt());
      EXPECT_EQ(listings[i].name, records[i]["name"].asString());
      EXPECT_EQ(radio, records[i]["radio"].asBool());
      EXPECT_FALSE(records[i]["groups"].empty()) << listings[i].name;
      EXPECT_EQ("pvr://stream/" + std::to_string(listings[i].id), records[i]["url"].asString());
    }
  }
}

TEST_F(PvrhostTest, ChannelTableLinesUpNamesInAnyScript) {
  const ProcessResult result = Pvrhost({"channels"});
  ASSERT_EQ(0, result.status) << result.err;
  const auto lines = Lines(result.out);
  // One line for the heading and one for each TV listing, repeats across groups included.
  ASSERT_EQ(Listings(true).size() + 1, lines.size());
  std::set<int> iconColumns;
  bool sawWide = false;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    // The icon address marks where the column after the names begins. The text before it is
    // measured in display columns, not bytes: 東京 takes 6 bytes but 4 columns, so in an aligned
    // table the byte offsets differ from row to row.
    const std::size_t icon = lines[i].find("http://dunelo.tv");
    ASSERT_NE(std::string::npos, icon) << lines[i];
    iconColumns.insert(textkit::DisplayWidth(lines[i].substr(0, icon)));
    sawWide = sawWide || lines[i].find("\xE6\x9D\xB1\xE4\xBA\xAC") != std::string::npos;  // 東京
  }
  // A set with one element means that the icons of all rows start in the same column.
  EXPECT_EQ(1u, iconColumns.size()) << result.out;
  // Guards the check above: without a wide name in the line-up, equal columns would prove nothing
  // about wide characters.
  EXPECT_TRUE(sawWide);
}

TEST_F(PvrhostTest, GroupsCountTheirMembersAndMembersListThem) {
  const ProcessResult groups = Pvrhost({"groups", "--json"});
  ASSERT_EQ(0, groups.status) << groups.err;
  // Maps compare by name, so the order in which the groups are printed does not matter here.
  std::map<std::string, std::size_t> counted;
  for (const auto& record : JsonLines(groups.out))
    counted[record["name"].asString()] = record["members"].asUInt();
  std::map<std::string, std::size_t> expected;
  for (const auto& group : Lineup().groups) expected[group.name] = group.channels.size();
  EXPECT_EQ(expected, counted);

  const ProcessResult members = Pvrhost({"members", "Regional", "--json"});
  ASSERT_EQ(0, members.status) << members.err;
  std::vector<int> ids;
  for (const auto& record : JsonLines(members.out)) ids.push_back(record["id"].asInt());
  // These are vectors, unlike the maps above, so the members must also come in the order of the
  // line-up.
  std::vector<int> regional;
  for (const auto& group : Lineup().groups) {
    if (group.name != "Regional") continue;
    for (const auto& channel : group.channels) regional.push_back(channel.id);
  }
  EXPECT_EQ(regional, ids);
}

TEST_F(PvrhostTest, UrlIsThePlayableStreamAddress) {
  const ProcessResult result = Pvrhost({"url", "101"});
  ASSERT_EQ(0, result.status) << result.err;
  const std::string prefix = emulator::PlayableStreamUrlFor(101, "");
  // Searching backwards from position 0 can match only at the very start. The rest of the address
  // is left open, except that it may hold no space and no second line.
  EXPECT_EQ(0u, result.out.rfind(prefix, 0)) << result.out;
  EXPECT_EQ(std::string::npos, result.out.find(' ')) << result.out;
  EXPECT_EQ(1u, Lines(result.out).size());
}

// The start time and the offset describe the same moment in two ways. POSIX zone strings count
// west of UTC as positive, so "XYZ-2" lies two hours east: 12:00 UTC is 14:00 there, with an
// offset of 7200.
struct ZoneCase {
  const char* tz;
  const char* from;  // 12:00 UTC in that zone
  int64_t offset;    // seconds east of UTC
};

void PrintTo(const ZoneCase& zone, std::ostream* out) { *out << zone.tz << " from " << zone.from; }

class PvrhostGuideTest : public PvrhostTest, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(PvrhostGuideTest, ShowsTheEmulatorsProgrammesInLocalTime) {
  const ZoneCase zone = GetParam();
  const Environment tz = {{"TZ", zone.tz}};
  const ProcessResult json =
      Pvrhost({"guide", "101", "--from", zone.from, "--hours", "6", "--json"}, tz);
  ASSERT_EQ(0, json.status) << json.err;
  const auto records = JsonLines(json.out);
  ASSERT_FALSE(records.empty());
  // Title, start and end are kept together, so a known title at a wrong time does not match. Two
  // days of the guide are loaded, so a programme listed under the following day is known as well.
  std::set<std::tuple<std::string, int64_t, int64_t>> known;
  for (int64_t day : {kToday, kToday + emulator::kSecondsPerDay}) {
    for (const auto& p : emulator::GuideForDate(101, day)) known.insert({p.title, p.start, p.end});
  }
  for (const auto& record : records) {
    const int64_t start = record["start"].asInt64();
    const int64_t end = record["end"].asInt64();
    EXPECT_EQ(1u, known.count({record["title"].asString(), start, end})) << record.toStyledString();
    // A programme only has to overlap the six hours from 12:00 to 18:00 UTC. One from 11:30 to
    // 12:30 passes because it ends after the start of the window; one from 11:00 to 11:30 would
    // fail.
    EXPECT_GE(end, kToday);
    EXPECT_LE(start, kToday + 6 * 3600);
  }

  // The table shows the first programme at its local wall-clock time.
  const ProcessResult text = Pvrhost({"guide", "101", "--from", zone.from, "--hours", "6"}, tz);
  ASSERT_EQ(0, text.status) << text.err;
  // Adding the offset and then formatting as UTC gives the local clock time without touching the
  // time zone of the test process. A start at 12:00 UTC with an offset of 7200 becomes "14:00".
  const time_t localStart = static_cast<time_t>(records[0]["start"].asInt64() + zone.offset);
  std::tm parts{};
  gmtime_r(&localStart, &parts);
  char clock[8];
  std::strftime(clock, sizeof clock, "%H:%M", &parts);
  EXPECT_NE(std::string::npos, text.out.find(std::string("  ") + clock)) << text.out;
  EXPECT_NE(std::string::npos, text.out.find(records[0]["title"].asString())) << text.out;
}

// The third case gives the moment of the first as Unix seconds, so --from is tried both as a date
// and as a number.
INSTANTIATE_TEST_SUITE_P(Zones, PvrhostGuideTest,
                         ::testing::Values(ZoneCase{"UTC0", "2013-03-15 12:00", 0},
                                           ZoneCase{"XYZ-2", "2013-03-15 14:00", 7200},
                                           ZoneCase{"UTC0", "1363348800", 0}),
                         [](const ::testing::TestParamInfo<ZoneCase>& info) {
                           // The names come out as UtcDate, Utc2Date and UtcEpoch. The zone alone
                           // would not do, since the first and third cases share it and GoogleTest
                           // needs unique names.
                           return std::string(info.index == 1 ? "Utc2" : "Utc") +
                                  (info.index == 2 ? "Epoch" : "Date");
                         });

struct GridCase {
  int width;
  const char* group;  // empty: every TV channel
};

void PrintTo(const GridCase& grid, std::ostream* out) { *out << grid.width << " " << grid.group; }

class PvrhostGridTest : public PvrhostTest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(PvrhostGridTest, FitsTheWidthInDisplayColumns) {
  const GridCase grid = GetParam();
  std::vector<std::string> arguments = {"grid", "--from", "2013-03-15 12:00", "--width",
                                        std::to_string(grid.width)};
  // An empty group leaves the option out altogether, which asks for the grid of all TV channels.
  if (*grid.group != '\0') arguments.insert(arguments.end(), {"--group", grid.group});
  const ProcessResult result = Pvrhost(arguments);
  ASSERT_EQ(0, result.status) << result.err;
  EXPECT_EQ("", result.err);  // no progress bar when stderr is no terminal
  const auto lines = Lines(result.out);
  // The grid has two lines besides its channel rows, so more than two means at least one channel
  // was drawn.
  ASSERT_GT(lines.size(), 2u);
  // The limit holds for each line in display columns; a line with wide or accented characters may
  // have more bytes than the width.
  for (const std::string& line : lines) EXPECT_LE(textkit::DisplayWidth(line), grid.width) << line;
  EXPECT_NE(std::string::npos, lines[0].find("12:00")) << lines[0];
  if (*grid.group == '\0') {
    std::set<int> ids;
    // The set drops repeats, because a channel in several groups has one row in the grid. Listings
    // with the ids 101, 101 and 205 would give two rows and, with the two other lines, four lines
    // in all.
    for (const auto& channel : Listings(true)) ids.insert(channel.id);
    EXPECT_EQ(ids.size() + 2, lines.size());
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, PvrhostGridTest,
                         ::testing::Values(GridCase{60, ""}, GridCase{32, "International"},
                                           GridCase{117, "International"}),
                         [](const ::testing::TestParamInfo<GridCase>& info) {
                           // Gives Width60All, Width32OneGroup and Width117OneGroup.
                           return "Width" + std::to_string(info.param.width) +
                                  (*info.param.group ? "OneGroup" : "All");
                         });

// The message needs to be only a part of the output, so a case can leave out text that varies,
// such as the loader's own reason after a path.
struct ExitCase {
  const char* name;
  std::vector<std::string> arguments;
  Environment environment;
  int status;
  bool onStdout;  // where `message` must appear
  std::string message;
};

void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.name; }

class PvrhostExitTest : public PvrhostTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(PvrhostExitTest, NamesTheCause) {
  const ExitCase& c = GetParam();
  const ProcessResult result = Pvrhost(c.arguments, c.environment);
  EXPECT_EQ(c.status, result.status) << result.out << result.err;
  // Only the stream named by the case is searched, so an error message printed to stdout fails.
  // Both streams are shown on failure.
  EXPECT_NE(std::string::npos, (c.onStdout ? result.out : result.err).find(c.message))
      << result.out << result.err;
}

// VerboseBeforeAChannel expects the 101 after --verbose to stay the channel for url and not to be
// taken as a level, while BadVerbosity expects a 7 in the same place to be refused as out of
// range. MissingLibrary and LibraryFile rely on their --addon winning over the one the fixture
// puts in front.
INSTANTIATE_TEST_SUITE_P(
    Cases, PvrhostExitTest,
    ::testing::Values(
        ExitCase{"MissingLibrary",
                 {"--addon", "/nonexistent/XBMC_Dunelo.pvr", "info"},
                 {},
                 1,
                 false,
                 "pvrhost: cannot load add-on /nonexistent/XBMC_Dunelo.pvr: "},
        ExitCase{
            "OutdatedHelpers",
            {"--helpers", PVRHOST_BROKEN_HELPERS, "info"},
            {},
            1,
            false,
            std::string(
                "pvrhost: the add-on did not start: it could not use the helper libraries in ") +
                PVRHOST_BROKEN_HELPERS},
        ExitCase{
            "LibraryFile", {"--addon", PVRHOST_ADDON_LIBRARY, "info"}, {}, 0, true, "Dunelo.TV"},
        ExitCase{"UnknownCommand", {"frobnicate"}, {}, 2, false, "unknown command 'frobnicate'"},
        ExitCase{"UnknownHostOption", {"--frob", "info"}, {}, 2, false, "unknown option '--frob'"},
        ExitCase{
            "UnknownCommandOption", {"channels", "--tv"}, {}, 2, false, "unknown option '--tv'"},
        ExitCase{"MissingChannel", {"url"}, {}, 2, false, "url needs a CHANNEL id"},
        ExitCase{"BadTime", {"guide", "101", "--from", "teatime"}, {}, 2, false, "--from needs"},
        ExitCase{"BadVerbosity",
                 {"--verbose", "7", "info"},
                 {},
                 2,
                 false,
                 "--verbose needs a number from 0 to 3"},
        ExitCase{"VerboseBeforeAChannel", {"url", "--verbose", "101"}, {}, 0, true, "http"},
        ExitCase{"NoCommand", {}, {}, 2, false, "no command given"},
        ExitCase{"CommandHelp", {"grid", "--help"}, {}, 0, true, "usage: pvrhost [OPTIONS] grid"},
        ExitCase{"HostHelp", {"--help"}, {}, 0, true, "Exit status:"},
        ExitCase{"UnknownChannel", {"url", "999999"}, {}, 3, false, "no channel with id 999999"},
        ExitCase{"UnknownGroup",
                 {"members", "Nowhere"},
                 {},
                 3,
                 false,
                 "no channel group named 'Nowhere'"}),
    [](const ::testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

TEST_F(PvrhostTest, NeitherThePasswordNorASessionIdAppearsInAnyOutput) {
  const Environment secret = {{"DUNELO_LOGIN", kSecretLogin}, {"DUNELO_PASSWORD", kSecret}};
  // The emulator is shared by the suite, so requests of earlier tests have to go before the
  // session ids are collected.
  service_->ClearRequests();
  // One lost session on the way, so that a re-login's session id is among those looked for.
  service_->InjectFault(emulator::Fault::SessionExpired, 1, "get_url");
  std::string printed;
  // Level 3 is the highest that --verbose accepts, so the search covers the most detailed output
  // of each command.
  const std::vector<std::vector<std::string>> commands = {
      {"--verbose", "3", "info"},
      {"--verbose", "3", "--json", "channels", "--group", "News"},
      {"--verbose", "3", "groups"},
      {"--verbose", "3", "url", "101"},
      {"--verbose", "3", "guide", "101", "--from", "2013-03-15 12:00", "--hours", "2"},
      {"--verbose", "3", "grid", "--from", "2013-03-15 12:00", "--group", "News"}};
  for (const auto& command : commands) {
    const ProcessResult result = Pvrhost(command, secret);
    EXPECT_EQ(0, result.status) << command.back() << ": " << result.err;
    EXPECT_EQ(std::string::npos, (result.out + result.err).find(kSecret)) << command.back();
    // The output is kept because the session ids are known only after the runs, when the request
    // log is read.
    printed += result.out + result.err;
  }
  std::set<std::string> sessionIds;
  for (const auto& request : service_->Requests()) {
    // The id is everything after the first equals sign: a header of "name=abc" gives "abc". The
    // set counts an id once, however many requests carried it.
    const auto equals = request.cookieHeader.find('=');
    if (request.hasCookieHeader && equals != std::string::npos)
      sessionIds.insert(request.cookieHeader.substr(equals + 1));
  }
  // With six commands this asks for at least seven ids. It also keeps the loop below from passing
  // simply because no id was found.
  ASSERT_GT(sessionIds.size(), commands.size());  // one per run, and the re-login's
  for (const std::string& sid : sessionIds)
    EXPECT_EQ(std::string::npos, printed.find(sid)) << "a session id";
  // The same password for an account it does not belong to: refused, and still not shown.
  const ProcessResult refused = Pvrhost({"--verbose", "3", "info"}, {{"DUNELO_PASSWORD", kSecret}});
  EXPECT_EQ(1, refused.status);
  EXPECT_NE(std::string::npos, refused.err.find(kDidNotStart)) << refused.err;
  EXPECT_EQ(std::string::npos, (refused.out + refused.err).find(kSecret));
}

TEST_F(PvrhostTest, SettingsFileSuppliesTheAccount) {
  const fs::path userdata = Home() / "userdata-with-settings";
  fs::create_directories(userdata);
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // pvrhost reads it.
  std::ofstream(userdata / "settings.xml")
      << "<settings>\n  <setting id=\"login\" value=\"" << kSecretLogin
      << "\" />\n  <setting id=\"password\" value=\"" << kSecret << "\" />\n</settings>\n";
  // The base environment supplies a demo account; with both variables taken out, a successful
  // start shows that the account came from the file.
  const Environment noAccount = {{"DUNELO_LOGIN", std::nullopt}, {"DUNELO_PASSWORD", std::nullopt}};
  const std::vector<std::vector<std::string>> ways = {
      {"--userdata", userdata.string(), "info"},  // the user-data folder's own settings.xml
      {"--settings", (userdata / "settings.xml").string(), "info"}};
  for (const auto& way : ways) {
    const ProcessResult result = Pvrhost(way, noAccount);
    EXPECT_EQ(0, result.status) << way.front() << ": " << result.err;
    EXPECT_EQ(std::string::npos, (result.out + result.err).find(kSecret));
  }
  const ProcessResult missing =
      Pvrhost({"--settings", (Home() / "none.xml").string(), "info"}, noAccount);
  // An unreadable settings file counts as a wrong command line, 2, and not as an add-on that
  // failed to start, 1.
  EXPECT_EQ(2, missing.status);
  EXPECT_NE(std::string::npos, missing.err.find("cannot read settings"));
}

}  // namespace
