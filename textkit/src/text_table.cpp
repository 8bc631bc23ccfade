// SPDX-License-Identifier: GPL-2.0-or-later
#include "textkit/text_table.h"

#include <algorithm>

#include "textkit/safe_text.h"
#include "textkit/text_width.h"

namespace textkit {

namespace {

// Keeps rows of cells that were cleaned on entry and lays them out only when printed. The
// constructor fixes the column count and stores the headings as the first row, AddRow fits later
// rows to that count, and Print goes over the rows twice: once for the widths, once to write.
void MakeSafe(std::vector<std::string>& cells) {
  for (std::string& cell : cells) cell = SafeForTerminal(cell);
}

}  // namespace

TextTable::TextTable(std::vector<Column> columns) {
  std::vector<std::string> headings;
  for (Column& column : columns) {
    aligns_.push_back(column.align);
    headings.push_back(std::move(column.heading));
  }
  MakeSafe(headings);
  rows_.push_back(std::move(headings));
}

void TextTable::AddRow(std::vector<std::string> cells) {
  // Missing cells become empty and surplus ones are dropped, so Print can index widths and aligns_
  // by cell position.
  cells.resize(aligns_.size());
  MakeSafe(cells);
  rows_.push_back(std::move(cells));
}

void TextTable::Print(std::ostream& out) const {
  std::vector<int> widths(aligns_.size(), 0);
  for (const auto& row : rows_) {
    for (std::size_t i = 0; i < row.size(); ++i)
      widths[i] = std::max(widths[i], DisplayWidth(row[i]));
  }
  for (const auto& row : rows_) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i > 0) line += "  ";
      if (aligns_[i] == Align::kRight) {
        // Not negative, as widths[i] is the largest width among these same rows.
        line += std::string(static_cast<std::size_t>(widths[i] - DisplayWidth(row[i])), ' ');
        line += row[i];
      } else {
        line += PadToWidth(row[i], widths[i]);
      }
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out << line << '\n';
  }
}

}  // namespace textkit
