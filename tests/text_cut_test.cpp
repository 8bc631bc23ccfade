// SPDX-License-Identifier: GPL-2.0-or-later
// Texts cut to a bound in bytes end on a character boundary of their UTF-8.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>

#include "text_cut.h"

namespace {
TEST(TextCutTest, CutsEndOnACharacterBoundary) {
  const std::string euro = "\xE2\x82\xAC";  // three bytes
  const std::pair<std::string, std::size_t> cases[] = {
      {"abc", 3},         {"a" + euro, 4},       {"ab" + euro, 2}, {"abc" + euro, 3},
      {"abcd" + euro, 4}, {"a" + euro + "b", 4}, {euro + euro, 3},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(expected, Utf8CutLength(text, 4)) << text;
  EXPECT_EQ(4u, Utf8CutLength(euro + "a", 4));            // the character ends at the bound
  EXPECT_EQ(4u, Utf8CutLength("ab\x80\x80\x80\x80", 4));  // stray continuation bytes are bytes
}
}  // namespace
