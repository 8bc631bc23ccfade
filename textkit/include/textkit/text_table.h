// SPDX-License-Identifier: GPL-2.0-or-later
// A plain-text table whose columns line up by display width, not bytes. Every cell is
// made safe for the terminal as it is added: cells may hold text from an add-on.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace textkit {

enum class Align { kLeft, kRight };

struct Column {
  std::string heading;
  Align align = Align::kLeft;
};

class TextTable {
 public:
  explicit TextTable(std::vector<Column> columns);
  void AddRow(std::vector<std::string> cells);
  // Columns two blanks apart, no blanks at the ends of lines.
  void Print(std::ostream& out) const;

 private:
  std::vector<Align> aligns_;
  std::vector<std::vector<std::string>> rows_;  // the headings first
};

}  // namespace textkit
