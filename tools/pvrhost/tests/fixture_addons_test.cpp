// SPDX-License-Identifier: GPL-2.0-or-later
// pvrhost with small add-ons of our own that each lack a part, as XBMC 12 meets
// them: what their capabilities rule out is not asked, NOT_IMPLEMENTED means none,
// a channel's own stream URL is its URL, NEED_SETTINGS gets the settings. And the
// command line as a user types it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "output_lines.h"
#include "terminal_process.h"
#include "testkit/child_process.h"

namespace {

namespace fs = std::filesystem;
using testkit::ProcessResult;
using Environment = std::map<std::string, std::optional<std::string>>;

// The result serves both as the value of --addon and as text expected in the output, so the two
// cannot drift apart. "full" gives the folder pvr.fixture.full under the fixture directory.
std::string FixtureFolder(const std::string& name) {
  return std::string(PVRHOST_FIXTURE_DIR) + "/pvr.fixture." + name;
}

using pvrhosttest::JsonLines;
using pvrhosttest::Lines;

// Runs pvrhost as a child process and hands back its status and output. One temporary home serves
// all tests of a suite, and each suite derived from this class gets its own, since googletest runs
// the static set-up and tear-down around every suite.
class FixtureAddonTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable string and
    // becomes the path of the folder that was made.
    std::string pattern = (fs::temp_directory_path() / "pvrhost-fixtures-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    home_ = std::make_unique<fs::path>(pattern);
  }
  static void TearDownTestSuite() {
    std::error_code ignored;
    // The overload with an error code does not throw for a file that cannot be removed, so a
    // failed clean-up does not fail the suite.
    fs::remove_all(*home_, ignored);
    home_.reset();
  }

  // pvrhost with exactly `arguments`, in a clean environment: an empty home, UTC, no settings.
  static ProcessResult Run(const std::vector<std::string>& arguments,
                           const Environment& changes = {}, const std::string& directory = "") {
    // The entries without a value keep a developer's own settings and terminal width from changing
    // the results. UTC0 lets tests give times without a zone and still expect fixed hours.
    Environment environment = {{"HOME", home_->string()},
                               {"XDG_DATA_HOME", (*home_ / "data").string()},
                               {"TZ", "UTC0"},
                               {"COLUMNS", std::nullopt},
                               {"PVRHOST_SETTING_SERVER", std::nullopt},
                               {"PVRHOST_SETTING_SECURE", std::nullopt},
                               {"NEED_SETTINGS_SERVER", std::nullopt},
                               {"NEED_SETTINGS_SECURE", std::nullopt}};
    // Applied last, so a case can override a default: NeedSettingsGiven turns
    // PVRHOST_SETTING_SERVER from no value into fixture.example.
    for (const auto& [name, value] : changes) environment[name] = value;
    std::vector<std::string> argv = {PVRHOST_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // The limit of 30 seconds keeps a hanging child from stalling the whole run. A timeout is
    // recorded as a failure here, while the result still goes back to the caller, whose own checks
    // then show the output.
    ProcessResult result =
        testkit::RunProgram(argv, environment, std::chrono::seconds(30), directory);
    EXPECT_FALSE(result.timedOut);
    return result;
  }

  // pvrhost hosting one of the fixtures.
  static ProcessResult Host(const std::string& fixture, std::vector<std::string> arguments,
                            const Environment& changes = {}) {
    // The option goes before the command, so {"channels"} becomes --addon, the folder, channels.
    // `arguments` is taken by value because of this insertion: the caller's vector, often a shared
    // parameter, stays as it was.
    arguments.insert(arguments.begin(), {"--addon", FixtureFolder(fixture)});
    return Run(arguments, changes);
  }

  // Static because SetUpTestSuite runs before any test object exists. A pointer lets the path be
  // created and dropped once per suite.
  static std::unique_ptr<fs::path> home_;
};

std::unique_ptr<fs::path> FixtureAddonTest::home_;

// A window with a programme on every hour, in UTC.
const std::vector<std::string> kGrid = {"grid", "--from", "2013-03-15T12:00Z", "--width", "80"};

// One run of pvrhost and what must be seen of it. An empty list checks nothing, so a row names
// just the streams it cares about.
struct FixtureCase {
  const char* name;
  const char* fixture;
  std::vector<std::string> arguments;
  Environment environment;
  int status;
  std::vector<std::string> out;       // each must be in stdout
  std::vector<std::string> notInOut;  // none may be
  std::vector<std::string> err;       // each must be in stderr
};

// Googletest finds this by the argument's type, so it must stay in the same namespace as
// FixtureCase. Without it a failing parameter would be printed as a dump of its bytes.
void PrintTo(const FixtureCase& c, std::ostream* out) { *out << c.name; }

// `words` is a copy, so one shared list can end several commands: With({"guide", "1"}, window)
// gives guide 1 --from 2013-03-15T12:30Z --hours 1 and leaves `window` unchanged.
std::vector<std::string> With(std::vector<std::string> words,
                              const std::vector<std::string>& more) {
  words.insert(words.end(), more.begin(), more.end());
  return words;
}

// Host and the shared home come from the first base, GetParam from the second.
class FixtureBehaviourTest : public FixtureAddonTest,
                             public ::testing::WithParamInterface<FixtureCase> {};

TEST_P(FixtureBehaviourTest, AsXbmc12Would) {
  const FixtureCase& c = GetParam();
  const ProcessResult result = Host(c.fixture, c.arguments, c.environment);
  // These checks do not stop the test, so one run shows a wrong status together with each text
  // that is absent or unwanted.
  EXPECT_EQ(c.status, result.status) << result.out << result.err;
  for (const std::string& text : c.out)
    EXPECT_NE(std::string::npos, result.out.find(text)) << text << " in\n" << result.out;
  // A text that must not appear guards against a wrong kind of success, such as exit status 0 with
  // a guide reported as failed where the add-on has none.
  for (const std::string& text : c.notInOut)
    EXPECT_EQ(std::string::npos, result.out.find(text)) << text << " in\n" << result.out;
  for (const std::string& text : c.err)
    EXPECT_NE(std::string::npos, result.err.find(text)) << text << " in\n" << result.err;
  // The fixture logs this when it is asked what its capabilities rule out.
  EXPECT_EQ(std::string::npos, result.err.find("MISUSED")) << result.err;
}

// The text ends at "in ", so the place that follows it is not compared. It names `server` alone:
// `secure` must not be demanded, although it is also a setting that can be given in the
// environment.
const std::string kSettingsAdvice =
    "pvrhost: pvr.fixture.need_settings asks for its settings, and there is no terminal to ask for "
    "them at; for "
    "server address (server): set NEED_SETTINGS_SERVER (or PVRHOST_SETTING_SERVER) in the "
    "environment, or put "
    "<setting id=\"server\" value=\"...\"/> in ";

// After the name and fixture come the arguments, environment, status, stdout texts, unwanted
// stdout texts and stderr texts. Listing something the add-on does not support ends with 0 and a
// note, as in NoGroupsHasNone. Naming a group, channel or stream that cannot be had ends with 3,
// as in NoGroupsNamed, and settings that were not given end with 2. The names become part of the
// test names, so they must be unique and hold no spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, FixtureBehaviourTest,
    ::testing::Values(
        FixtureCase{"NoGroupsListsItsChannels",
                    "no_groups",
                    {"channels"},
                    {},
                    0,
                    {"Fixture One", "Fixture Two"},
                    {},
                    {}},
        FixtureCase{"NoGroupsHasNone",
                    "no_groups",
                    {"groups"},
                    {},
                    0,
                    {},
                    {"Fixture Group"},
                    {"pvrhost: the add-on has no channel groups: it does not support them"}},
        FixtureCase{"NoGroupsGrid",
                    "no_groups",
                    kGrid,
                    {},
                    0,
                    {"Fixture One", "Fixture 1 at 12:00"},
                    {},
                    {}},
        FixtureCase{"NoGroupsNamed",
                    "no_groups",
                    {"channels", "--group", "News"},
                    {},
                    3,
                    {},
                    {},
                    {"the add-on has no channel groups, so none named 'News'"}},
        FixtureCase{"NoGuideGrid",
                    "no_guide",
                    kGrid,
                    {},
                    0,
                    {"Fixture One", "Fixture Two", "no guide from this add-on"},
                    {"the add-on failed"},
                    {}},
        FixtureCase{"NoGuideGuide",
                    "no_guide",
                    {"guide", "1", "--from", "2013-03-15T12:00Z"},
                    {},
                    0,
                    {"Fixture One (1)", "no programmes: the add-on has no guide"},
                    {},
                    {}},
        FixtureCase{"NoGuideJson",
                    "no_guide",
                    {"--json", "guide", "1"},
                    {},
                    0,
                    {},
                    {"title"},
                    {"pvrhost: the add-on has no guide for channel 1, Fixture One"}},
        FixtureCase{"NoRadioChannels",
                    "no_radio",
                    {"channels", "--radio"},
                    {},
                    0,
                    {},
                    {"Fixture Radio"},
                    {"pvrhost: the add-on has no radio channels: it does not support radio"}},
        FixtureCase{"NoRadioUnknownId",
                    "no_radio",
                    {"url", "50"},
                    {},
                    3,
                    {},
                    {},
                    {"the add-on has no channel with id 50"}},
        FixtureCase{"UnimplementedRadio",
                    "unimplemented",
                    {"channels", "--radio"},
                    {},
                    0,
                    {},
                    {"Fixture Radio"},
                    {}},
        FixtureCase{
            "UnimplementedGroups", "unimplemented", {"channels"}, {}, 0, {"Fixture One"}, {}, {}},
        FixtureCase{"UnimplementedGuide",
                    "unimplemented",
                    {"guide", "2"},
                    {},
                    0,
                    {"no programmes: the add-on has no guide"},
                    {},
                    {}},
        FixtureCase{"UnimplementedGrid",
                    "unimplemented",
                    kGrid,
                    {},
                    0,
                    {"no guide from this add-on"},
                    {},
                    {}},
        FixtureCase{"UnknownId",
                    "full",
                    {"url", "999"},
                    {},
                    3,
                    {},
                    {},
                    {"the add-on has no channel with id 999"}},
        FixtureCase{"OwnStreamUrl",
                    "stream_url",
                    {"url", "1"},
                    {},
                    0,
                    {"http://fixture.invalid/direct/1.ts\n"},
                    {"live"},
                    {}},
        FixtureCase{"OwnStreamUrlJson",
                    "stream_url",
                    {"--json", "url", "1"},
                    {},
                    0,
                    {"\"source\":\"channel\"", "direct/1.ts"},
                    {},
                    {}},
        FixtureCase{"PlaceholderAsksTheAddon",
                    "stream_url",
                    {"url", "3"},
                    {},
                    0,
                    {"http://fixture.invalid/live/3\n"},
                    {},
                    {}},
        FixtureCase{"StreamReadByTheAddon",
                    "stream_url",
                    {"url", "2"},
                    {},
                    3,
                    {},
                    {},
                    {"pvrhost: the add-on gives no stream URL for channel 2, Fixture Two: its "
                     "channel record has none"}},
        FixtureCase{
            "NeedSettingsNotGiven", "need_settings", {"info"}, {}, 2, {}, {}, {kSettingsAdvice}},
        FixtureCase{"NeedSettingsGiven",
                    "need_settings",
                    {"info"},
                    {{"PVRHOST_SETTING_SERVER", "fixture.example"}},
                    0,
                    {"http://fixture.example"},
                    {},
                    {}},
        FixtureCase{"NeedSettingsRestart",
                    "need_settings",
                    {"-v", "channels"},
                    {{"NEED_SETTINGS_SERVER", "fixture.example"}, {"NEED_SETTINGS_SECURE", "true"}},
                    0,
                    {"Fixture One"},
                    {},
                    {"setting secure handed over",
                     "a setting asks for a restart (NEED_RESTART): restarting"}},
        FixtureCase{"DemuxSymbols", "demux", {"info"}, {}, 0, {"own demuxing"}, {}, {}},
        FixtureCase{"LazyBinding", "lazy", {"info"}, {}, 0, {"Fixture 1.0"}, {}, {}}),
    [](const ::testing::TestParamInfo<FixtureCase>& info) { return std::string(info.param.name); });

TEST_F(FixtureAddonTest, ChannelTableShowsNumbersAndMarksHiddenChannels) {
  const ProcessResult result = Host("full", {"channels"});
  ASSERT_EQ(0, result.status) << result.err;
  const auto lines = Lines(result.out);
  // A heading and three channels. The last line is the hidden channel: it is listed and marked,
  // not left out.
  ASSERT_EQ(4u, lines.size()) << result.out;
  // rfind with position 0 can match at the very start and nowhere else, which makes it a prefix
  // test. The space in "1 " below keeps a number such as 10 from passing as 1.
  EXPECT_EQ(0u, lines[0].rfind("Number", 0)) << lines[0];
  EXPECT_EQ(0u, lines[1].rfind("1 ", 0)) << lines[1];
  EXPECT_NE(std::string::npos, lines[3].find("Fixture Hidden (hidden)")) << lines[3];
  EXPECT_EQ(std::string::npos, lines[1].find("(hidden)")) << lines[1];

  const ProcessResult json = Host("full", {"--json", "channels"});
  ASSERT_EQ(0, json.status) << json.err;
  const auto records = JsonLines(json.out);
  // JSON has one record per channel and no heading, so records[2] is the channel that stands in
  // lines[3] of the table.
  ASSERT_EQ(3u, records.size());
  EXPECT_EQ(3, records[2]["number"].asInt());
  EXPECT_TRUE(records[2]["hidden"].asBool());
  EXPECT_FALSE(records[0]["hidden"].asBool());
}

TEST_F(FixtureAddonTest, JsonGuideKeepsEveryFieldAndTheGenreTextOnlyWhenToldToUseIt) {
  const ProcessResult result =
      Host("full", {"--json", "guide", "1", "--from", "2013-03-15T12:00Z", "--hours", "2"});
  ASSERT_EQ(0, result.status) << result.err;
  const auto records = JsonLines(result.out);
  // Two hours from 12:00 with a programme on every hour: one starts at 12:00 and one at 13:00.
  ASSERT_EQ(2u, records.size()) << result.out;
  // These fields are the same in both programmes. The ones that differ are checked by record
  // below.
  for (const Json::Value& record : records) {
    EXPECT_EQ(1, record["channel_number"].asInt());
    EXPECT_EQ("An outline", record["plot_outline"].asString());
    EXPECT_EQ("A plot", record["plot"].asString());
    EXPECT_EQ(1262304000, record["first_aired"].asInt64());
    EXPECT_EQ(12, record["parental_rating"].asInt());
    EXPECT_EQ(7, record["star_rating"].asInt());
    EXPECT_TRUE(record["notify"].asBool());
    EXPECT_EQ(3, record["series_number"].asInt());
    EXPECT_EQ(1, record["episode_part_number"].asInt());
  }
  // 12:00 is an even hour: a genre by type and subtype, its text left out.
  EXPECT_EQ(0x20, records[0]["genre_type"].asInt());
  EXPECT_EQ(3, records[0]["genre_subtype"].asInt());
  // The member must be absent, not merely empty, so that a reader of the JSON can tell a genre
  // given by numbers from one given as text.
  EXPECT_FALSE(records[0].isMember("genre")) << records[0].toStyledString();
  EXPECT_EQ(12, records[0]["episode_number"].asInt());
  EXPECT_EQ("Episode 12", records[0]["episode_name"].asString());
  // The 13:00 programme has the other kind of genre: with type 0x100 its text is passed on, where
  // 0x20 above left it out.
  EXPECT_EQ(0x100, records[1]["genre_type"].asInt());
  EXPECT_EQ("Fixture Genre", records[1]["genre"].asString());
}

// The fixture answers only programmes wholly inside the window it is asked for.
TEST_F(FixtureAddonTest, GuideShowsWhatOverlapsTheWindowAndAgreesWithTheGrid) {
  // The window is 12:30 to 13:30, so the programmes of 12:00 and 13:00 each stick out at one end.
  // As the fixture would answer neither for exactly this window, pvrhost has to ask for a wider
  // one and then drop what does not overlap.
  const std::vector<std::string> window = {"--from", "2013-03-15T12:30Z", "--hours", "1"};
  const ProcessResult text = Host("full", With({"guide", "1"}, window));
  ASSERT_EQ(0, text.status) << text.err;
  // The three bytes are an en dash. The literal is split after them because a hex escape takes in
  // every hex digit that follows: unsplit, \x93 would swallow the 13 of 13:00.
  EXPECT_NE(std::string::npos, text.out.find("12:00\xE2\x80\x93"
                                             "13:00  Fixture 1 at 12:00"))
      << text.out;
  EXPECT_NE(std::string::npos, text.out.find("13:00\xE2\x80\x93"
                                             "14:00  Fixture 1 at 13:00"))
      << text.out;
  // The 11:00 programme ends at 12:00 and the 14:00 one starts after 13:30. Either may arrive with
  // the wider answer, but neither overlaps the window.
  EXPECT_EQ(std::string::npos, text.out.find("at 11:00")) << text.out;
  EXPECT_EQ(std::string::npos, text.out.find("at 14:00")) << text.out;

  // Sets of ids compare which programmes were found, whatever order the two commands print them
  // in.
  std::set<unsigned> guide;
  for (const Json::Value& record :
       JsonLines(Host("full", With({"--json", "guide", "1"}, window)).out)) {
    guide.insert(record["broadcast_id"].asUInt());
  }
  // With several threads the guides may be fetched in another order or at the same time, and the
  // programmes found must still be the same.
  for (const char* threads : {"1", "3"}) {
    std::set<unsigned> grid;
    for (const Json::Value& record :
         JsonLines(Host("full", With({"--json", "grid", "--threads", threads}, window)).out)) {
      // The grid covers the other channels too, while the guide above was asked for channel 1.
      if (record["channel"].asInt() == 1) grid.insert(record["broadcast_id"].asUInt());
    }
    EXPECT_EQ(guide, grid) << threads << " threads";
  }
  // Without this count, two runs that both printed nothing would agree and pass.
  EXPECT_EQ(2u, guide.size());
}

// As XBMC shows its settings dialog: the empty ones are asked for, then all handed over.
TEST_F(FixtureAddonTest, NeedSettingsAsksAtTheTerminalAndHandsThemOver) {
  // Started directly instead of through Host, because pvrhost asks for settings when it has a
  // terminal and gives up with advice when it has none. The setting variables are left without a
  // value so that there is something to ask for.
  testsupport::TerminalProcess terminal(
      {PVRHOST_PROGRAM, "--verbose", "--addon", FixtureFolder("need_settings"), "info"},
      {{"HOME", home_->string()},
       {"XDG_DATA_HOME", (*home_ / "data").string()},
       {"PVRHOST_SETTING_SERVER", std::nullopt},
       {"NEED_SETTINGS_SERVER", std::nullopt},
       {"NEED_SETTINGS_SECURE", std::nullopt}});
  ASSERT_TRUE(terminal.WaitFor("pvr.fixture.need_settings asks for its settings."))
      << terminal.Output();
  // The prompt is awaited before typing, so the answer cannot arrive ahead of the question. The
  // newline in the typed text is what completes the line.
  ASSERT_TRUE(terminal.WaitFor("Server address: ")) << terminal.Output();
  terminal.Type("typed.example\n");
  EXPECT_EQ(0, terminal.Finish()) << terminal.Output();
  const std::string& output = terminal.Output();
  EXPECT_NE(std::string::npos, output.find("setting server handed over")) << output;
  // Nothing was typed for `secure`, and still it is handed over, with the add-on's answer logged.
  EXPECT_NE(std::string::npos, output.find("ADDON_SetSetting('secure') answered OK (0)")) << output;
  // The typed name comes back in what `info` prints, which shows that the add-on received it and
  // did not just acknowledge it.
  EXPECT_NE(std::string::npos, output.find("http://typed.example")) << output;
}

// The command line as a user types it, against the whole fixture.
struct LineCase {
  const char* name;
  std::vector<std::string> arguments;  // after "--addon <full fixture>" unless `bare`
  int status;
  std::string shows;  // in stdout when status is 0, else in stderr
  // Last and false by default, so rows for the full fixture can leave it out. Version runs without
  // an add-on and AddonWithEquals names its own, so these two must not get the --addon that Host
  // puts in front.
  bool bare = false;
};

// The counterpart of the printer for FixtureCase, chosen by the type of the argument.
void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

class ProgramLineTest : public FixtureAddonTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(ProgramLineTest, ReadsItAsGetoptLongWould) {
  const LineCase& c = GetParam();
  // Run passes the words exactly as the row gives them, Host adds the full fixture in front.
  const ProcessResult result = c.bare ? Run(c.arguments) : Host("full", c.arguments);
  EXPECT_EQ(c.status, result.status) << result.out << result.err;
  // Errors belong on stderr and answers on stdout, so a message printed to the wrong stream fails
  // even when its text is right.
  const std::string& where = c.status == 0 ? result.out : result.err;
  EXPECT_NE(std::string::npos, where.find(c.shows)) << c.shows << " in\n"
                                                    << result.out << result.err;
}

// An option may be cut to a unique beginning: --rad can only be --radio, but --ver fits both
// --verbose and --version and is refused. After -- the word --radio is a group name, so the status
// is 3 for an unknown group and not 2 for a bad command line. A date without a zone is read in the
// local time, here UTC, while 14:00 at +02:00 is converted to 12:00. Neither 2026 nor 2013 divides
// by 4, so February has 28 days in both.
INSTANTIATE_TEST_SUITE_P(
    Lines, ProgramLineTest,
    ::testing::Values(
        LineCase{"Version",
                 {"--version"},
                 0,
                 std::string("pvrhost ") + PVRHOST_PROJECT_VERSION + " (",
                 true},
        LineCase{"VersionAfterTheCommand", {"info", "--version"}, 0, "PVR API 1.6.0"},
        LineCase{"ShortVerbose", {"-v", "info"}, 0, "Fixture 1.0"},
        LineCase{"AddonWithEquals",
                 {"--addon=" + FixtureFolder("no_radio"), "info"},
                 0,
                 "pvr.fixture.no_radio",
                 true},
        LineCase{"ValueWithEquals", {"channels", "--group=Fixture Group"}, 0, "Fixture Two"},
        LineCase{"HostOptionAfterTheCommand",
                 {"channels", "--radio", "--json"},
                 0,
                 "\"name\":\"Fixture Radio\""},
        LineCase{"ShortenedOption", {"channels", "--rad"}, 0, "Fixture Radio"},
        LineCase{"DoubleDashEndsOptions",
                 {"members", "--", "--radio"},
                 3,
                 "no channel group named '--radio'"},
        LineCase{"IsoDateWithT",
                 {"guide", "1", "--from", "2013-03-15T12:00", "--hours", "1"},
                 0,
                 "at 12:00"},
        LineCase{"IsoDateWithZone",
                 {"guide", "1", "--from=2013-03-15T14:00:00+02:00", "--hours=1"},
                 0,
                 "at 12:00"},
        LineCase{"ImpossibleDate",
                 {"guide", "1", "--from", "2026-02-30"},
                 2,
                 "February 2026 has 28 days"},
        LineCase{"ImpossibleLeapDay",
                 {"guide", "1", "--from", "2013-02-29 10:00"},
                 2,
                 "February 2013 has 28 days"},
        LineCase{"FlagWithValue", {"--json=yes", "info"}, 2, "pvrhost: --json takes no value"},
        LineCase{"AmbiguousOption",
                 {"--ver", "info"},
                 2,
                 "ambiguous option '--ver' (--verbose, --version)"},
        LineCase{"MissingValue", {"info", "--addon"}, 2, "info: --addon needs a value"},
        LineCase{"NoThreads",
                 {"grid", "--threads", "0"},
                 2,
                 "grid: --threads needs a number from 1 to 32"},
        LineCase{"UnknownShortOption", {"-x", "info"}, 2, "unknown option '-x'"}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// dlopen searches the library path for a name without a slash; pvrhost makes it a path.
TEST_F(FixtureAddonTest, AddonGivenByABareRelativeName) {
  // The library's file name and the folder that holds it, both relative to the directory pvrhost
  // is started in.
  for (const std::string name : {"fixture.pvr", "."}) {
    // Run is used because Host would put the fixture's whole path on the command line, and the
    // point here is a name without a slash.
    const ProcessResult result = Run({"--addon", name, "info"}, {}, FixtureFolder("full"));
    EXPECT_EQ(0, result.status) << name << ": " << result.err;
    // The whole path must be printed for both names: the file name was resolved against the
    // working directory, and for "." the library was found inside it.
    EXPECT_NE(std::string::npos, result.out.find(FixtureFolder("full") + "/fixture.pvr"))
        << result.out;
  }
}

}  // namespace
