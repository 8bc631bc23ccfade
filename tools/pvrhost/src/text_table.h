// A plain-text table whose columns line up by display width, not bytes. Every cell is
// made safe for the terminal as it is added: cells hold text from the add-on.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace pvrhost {

class TextTable {
 public:
  explicit TextTable(std::vector<std::string> headings);
  void AddRow(std::vector<std::string> cells);
  // Columns two blanks apart; the last one is not padded.
  void Print(std::ostream& out) const;

 private:
  std::vector<std::vector<std::string>> rows_;  // the headings first
};

}  // namespace pvrhost
