// SPDX-License-Identifier: GPL-2.0-or-later
// The guide grid's geometry.
#include <gtest/gtest.h>

#include <cstdlib>

#include "guide_grid.h"
#include "textkit/text_width.h"

namespace {

constexpr time_t kFrom = 1363348800;  // 12:00 UTC
const std::string kBar = "\xE2\x94\x82";

pvrhost::Programme Show(const std::string& title, time_t start, time_t end) {
  pvrhost::Programme p;
  p.title = title;
  p.start = start;
  p.end = end;
  return p;
}

// The display column at which `needle` first starts in `line`.
int ColumnOf(const std::string& line, const std::string& needle) {
  const std::size_t at = line.find(needle);
  return at == std::string::npos ? -1 : textkit::DisplayWidth(line.substr(0, at));
}

TEST(GuideGridTest, EveryLineIsExactlyTheWidthAndBoxesStartUnderTheirTime) {
  setenv("TZ", "UTC0", 1);
  tzset();
  const std::vector<pvrhost::GridRow> rows = {
      {"\xE6\x9D\xB1\xE4\xBA\xAC MX News",  // 東京 MX News
       {Show("Before", kFrom - 1800, kFrom + 1800),
        Show("\xE3\x83\x8B\xE3\x83\xA5\xE3\x83\xBC\xE3\x82\xB9", kFrom + 1800, kFrom + 3600),
        Show("Thirteen", kFrom + 3600, kFrom + 9000)}},
      {"Quiet", {}},
      {"Failed", {Show("Never shown", kFrom, kFrom + 3600)}, true},
  };
  for (int width : {20, 47, 80, 151}) {
    const auto lines = pvrhost::LayoutGrid(rows, kFrom, kFrom + 3 * 3600, width);
    ASSERT_EQ(5u, lines.size());
    for (const std::string& line : lines) EXPECT_EQ(width, textkit::DisplayWidth(line)) << line;
    if (width >= 47) {
      // The 13:00 label stands over the bar that opens the 13:00 programme.
      const int label = ColumnOf(lines[0], "13:00");
      ASSERT_GE(label, 0) << lines[0];
      const std::string& row = lines[2];
      const std::size_t thirteen = row.find("Thirteen");
      ASSERT_NE(std::string::npos, thirteen) << row;
      EXPECT_EQ(label, textkit::DisplayWidth(row.substr(0, thirteen)) - 1) << lines[0] << "\n"
                                                                           << row;
      EXPECT_NE(std::string::npos, lines[3].find("no programmes")) << lines[3];
      // A failed guide says so rather than passing for an empty one.
      EXPECT_NE(std::string::npos, lines[4].find("no guide: the add-on failed")) << lines[4];
      EXPECT_EQ(std::string::npos, lines[4].find("Never shown")) << lines[4];
    }
  }
  unsetenv("TZ");
  tzset();
}

}  // namespace
