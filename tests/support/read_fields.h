// SPDX-License-Identifier: GPL-2.0-or-later
// What the answer readers' tests compare: the fields of what one reading gave, beside another
// reading's, and each case of a table named by what it holds (case_names.h).
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "case_names.h"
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

}  // namespace testsupport
