/*
 * Collects rows of ready-made text and prints them as aligned columns, and turns byte counts,
 * durations and plain numbers into such text. Rows are only stored as they are added; printing
 * first measures every heading and cell, then writes each line padded to the widest entry of its
 * column. That is why nothing can be written before the last row is known. Widths are counted in
 * characters rather than bytes, so a cell holding "µs" still lines up.
 */
#include "text_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bench {
namespace {

// Every text here is UTF-8 whose characters each take one cell.
std::size_t Width(const std::string& text) {
  // Skips UTF-8 continuation bytes, which have the bit pattern 10xxxxxx, so each character counts
  // once: "µs" is three bytes but two cells.
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::string Printed(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Three significant digits or so, whatever the size.
std::string Scaled(double value, const char* unit) {
  // Fewer decimals as the number grows: 1.75, 17.1, 566. The magnitude decides, so negative values
  // get the same precision.
  const char* format = std::fabs(value) >= 100  ? "%.0f %s"
                       : std::fabs(value) >= 10 ? "%.1f %s"
                                                : "%.2f %s";
  char text[64];
  std::snprintf(text, sizeof text, format, value, unit);
  return text;
}

}  // namespace

TextTable::TextTable(std::vector<Column> columns) : columns_(std::move(columns)) {}

void TextTable::AddRow(std::vector<std::string> cells) {
  // Gives every row exactly one cell per column: missing cells become empty and surplus ones are
  // dropped. Print relies on this when it indexes `widths` and `row` by column.
  cells.resize(columns_.size());
  rows_.push_back(std::move(cells));
}

void TextTable::Print(std::ostream& out) const {
  std::vector<std::size_t> widths;
  for (const Column& column : columns_) {
    widths.push_back(Width(column.heading));
  }
  for (const auto& row : rows_) {
    for (std::size_t c = 0; c < row.size(); ++c) {
      widths[c] = std::max(widths[c], Width(row[c]));
    }
  }
  auto line = [&](auto cellOf) {
    std::string text;
    for (std::size_t c = 0; c < columns_.size(); ++c) {
      const std::string& cell = cellOf(c);
      // The subtraction cannot wrap below zero, since widths[c] is at least the width of every
      // cell in this column.
      const std::string padding(widths[c] - Width(cell), ' ');
      text += (c > 0 ? "  " : "") + (columns_[c].leftAligned ? cell + padding : padding + cell);
    }
    // Drops the padding after the last visible character. On a wholly blank line the search
    // returns npos, npos + 1 is 0, and the entire text is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    out << text << '\n';
  };
  line([&](std::size_t c) -> const std::string& { return columns_[c].heading; });
  for (const auto& row : rows_) {
    line([&](std::size_t c) -> const std::string& { return row[c]; });
  }
}

// The magnitude picks the unit, so a shrinkage reads like a growth: -2048 becomes "-2.00 KiB".
std::string Bytes(double bytes) {
  if (std::fabs(bytes) < 1024) {
    return Printed("%.0f B", bytes);
  }
  if (std::fabs(bytes) < 1024 * 1024) {
    return Scaled(bytes / 1024, "KiB");
  }
  return Scaled(bytes / (1024 * 1024), "MiB");
}

// Each limit is exclusive, so exactly 1e-3 is already "1.00 ms"; 0.0171 becomes "17.1 ms".
std::string Duration(double seconds) {
  if (seconds < 1e-6) {
    return Scaled(seconds * 1e9, "ns");
  }
  if (seconds < 1e-3) {
    return Scaled(seconds * 1e6, "µs");
  }
  if (seconds < 1) {
    return Scaled(seconds * 1e3, "ms");
  }
  return Scaled(seconds, "s");
}

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace bench
