// Columns of text lined up under their headings, plus the units the report prints in.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace bench {

class TextTable {
 public:
  struct Column {
    std::string heading;
    bool leftAligned = false;
  };
  explicit TextTable(std::vector<Column> columns);
  void AddRow(std::vector<std::string> cells);
  void Print(std::ostream& out) const;

 private:
  std::vector<Column> columns_;
  std::vector<std::vector<std::string>> rows_;
};

std::string Bytes(double bytes);       // "566 KiB", "5.4 MiB"
std::string Duration(double seconds);  // "812 ns", "3.4 µs", "17.1 ms", "1.75 s"
std::string Fixed(double value, int decimals);

}  // namespace bench
