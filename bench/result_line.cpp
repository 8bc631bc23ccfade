// SPDX-License-Identifier: GPL-2.0-or-later
#include "result_line.h"

#include <cstdio>
#include <sstream>
#include <stdexcept>

namespace bench {

// Carries named numbers from a child run to its parent as one line of key=value words. Text writes
// them and Parse reads them back, so a key must hold neither white space nor '='.
void ResultLine::Set(const std::string& key, double value) { values_[key] = value; }

std::string ResultLine::Text() const {
  std::string text;
  for (const auto& [key, value] : values_) {
    char number[64];
    // 17 significant digits bring a double back exactly.
    std::snprintf(number, sizeof number, "%.17g", value);
    text += (text.empty() ? "" : " ") + key + "=" + number;
  }
  return text + "\n";
}

ResultLine ResultLine::Parse(const std::string& text) {
  ResultLine line;
  std::istringstream words(text);
  for (std::string word; words >> word;) {
    const size_t equals = word.find('=');
    char* end = nullptr;
    const double value =
        equals == std::string::npos ? 0 : std::strtod(word.c_str() + equals + 1, &end);
    // The number must reach the end of its word: "n=12" passes, while "n=12x", "=12" and "n"
    // throw.
    if (equals == 0 || equals == std::string::npos || end == nullptr || *end != '\0') {
      throw std::runtime_error("a child run answered '" + text + "'");
    }
    // A repeated key keeps its last value.
    line.values_[word.substr(0, equals)] = value;
  }
  return line;
}

double ResultLine::Get(const std::string& key) const {
  const auto found = values_.find(key);
  if (found == values_.end()) {
    throw std::runtime_error("a child run did not report " + key);
  }
  return found->second;
}

}  // namespace bench
