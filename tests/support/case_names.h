// SPDX-License-Identifier: GPL-2.0-or-later
// Names for the tests of a table of cases, from what each case holds. Objects, so that a table
// of any kind of case can name its tests with them.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace testsupport {

// A case's `name` as its test's name.
struct NameByName {
  template <typename Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    return std::string(info.param.name);
  }
};
inline constexpr NameByName CaseByName{};

// A case's `what` as its test's name: each character that is no letter or digit becomes '_'.
struct NameByWhat {
  template <typename Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    std::string name;
    for (const char* p = info.param.what; *p; ++p)
      name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
  }
};
inline constexpr NameByWhat CaseName{};

}  // namespace testsupport
