// SPDX-License-Identifier: GPL-2.0-or-later
#include "output_lines.h"

#include <gtest/gtest.h>
#include <json/reader.h>

#include <memory>
#include <sstream>

namespace pvrhosttest {

// Splits captured program output into lines and parses each line as a JSON record. The newline
// that ends the text adds no empty line, but an empty line within it is kept and fails in
// JsonLines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The checks do not stop the loop: a line that fails is still added, so record i always belongs to
// line i.
std::vector<Json::Value> JsonLines(const std::string& text) {
  std::vector<Json::Value> records;
  Json::CharReaderBuilder builder;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  for (const std::string& line : Lines(text)) {
    Json::Value record;
    std::string error;
    EXPECT_TRUE(reader->parse(line.data(), line.data() + line.size(), &record, &error))
        << line << ": " << error;
    EXPECT_TRUE(record.isObject()) << line;
    records.push_back(record);
  }
  return records;
}

}  // namespace pvrhosttest
