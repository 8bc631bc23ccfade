/*
 * Collects rows of text and prints them as aligned columns. Each cell passes through
 * SafeForTerminal before it is stored, so the widths are measured on the text that is printed. The
 * headings are row 0 and fix the number of columns for all later rows.
 */
#include "text_table.h"

#include <algorithm>

#include "safe_text.h"
#include "text_width.h"

namespace pvrhost {

namespace {

void MakeSafe(std::vector<std::string>& cells) {
  for (std::string& cell : cells) cell = SafeForTerminal(cell);
}

}  // namespace

TextTable::TextTable(std::vector<std::string> headings) {
  MakeSafe(headings);
  rows_.push_back(std::move(headings));
}

void TextTable::AddRow(std::vector<std::string> cells) {
  // Short rows gain empty cells and long ones lose the surplus, so Print() can index widths by any
  // row's cells.
  cells.resize(rows_.front().size());
  MakeSafe(cells);
  rows_.push_back(std::move(cells));
}

void TextTable::Print(std::ostream& out) const {
  std::vector<int> widths(rows_.front().size(), 0);
  for (const auto& row : rows_) {
    for (std::size_t i = 0; i < row.size(); ++i)
      widths[i] = std::max(widths[i], DisplayWidth(row[i]));
  }
  // Widths must be final before the first line goes out, hence a second pass. Blanks left at a
  // line's end, as by an empty last cell, are stripped.
  for (const auto& row : rows_) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      const bool last = i + 1 == row.size();
      line += last ? row[i] : PadToWidth(row[i], widths[i]) + "  ";
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out << line << '\n';
  }
}

}  // namespace pvrhost
