// SPDX-License-Identifier: GPL-2.0-or-later
// How a child run hands its figures back: one line of "key=value" pairs.
#pragma once

#include <map>
#include <string>

namespace bench {

class ResultLine {
 public:
  void Set(const std::string& key, double value);
  std::string Text() const;  // "a=1 b=2.5\n"
  // Throws std::runtime_error for a line that is not made of key=value pairs.
  static ResultLine Parse(const std::string& text);
  // Throws std::runtime_error when the key is missing.
  double Get(const std::string& key) const;

 private:
  std::map<std::string, double> values_;
};

}  // namespace bench
