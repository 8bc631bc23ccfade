// SPDX-License-Identifier: GPL-2.0-or-later
// What the answer readers' tests compare: the fields of what one reading gave, beside another
// reading's, and each case of a table named by what it holds.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "dunelo_records.h"

namespace testsupport {

using ChannelFields = std::tuple<std::int32_t, std::string, std::string, bool, std::string>;
using EntryFields = std::tuple<std::string, std::int32_t, std::int32_t>;

inline std::vector<ChannelFields> FieldsOf(const ChannelList& channels) {
  std::vector<ChannelFields> fields;
  for (const DuneloChannel& c : channels)
    fields.emplace_back(c.id, c.name, c.iconUrl, c.isRadio, c.groupName);
  return fields;
}

inline std::vector<EntryFields> FieldsOf(const std::vector<DuneloEpgEntry>& day) {
  std::vector<EntryFields> fields;
  for (const DuneloEpgEntry& e : day) fields.emplace_back(e.title, e.startTime, e.endTime);
  return fields;
}

// A case's `what` as its test's name: each character that is no letter or digit becomes '_'.
// An object, so that a table of any kind of case can name its tests with it.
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
