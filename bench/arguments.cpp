// SPDX-License-Identifier: GPL-2.0-or-later
#include "arguments.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace bench {
namespace {

// Accepts the text only when strtoll consumed all of it: "12x" leaves end at the x and throws.
// Empty text needs its own test, because there *end is already the terminator.
long long ToNumber(const std::string& name, const std::string& text) {
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0') {
    throw std::runtime_error(name + " needs a number, not '" + text + "'");
  }
  return value;
}

}  // namespace

Arguments::Arguments(int argc, char** argv) : words_(argv + 1, argv + argc) {}

bool Arguments::Has(const std::string& flag) const {
  return std::find(words_.begin(), words_.end(), flag) != words_.end();
}

std::string Arguments::Value(const std::string& name) const {
  const auto found = std::find(words_.begin(), words_.end(), name);
  // The name may be the last word, and then found + 1 is the end and must not be read.
  if (found == words_.end() || found + 1 == words_.end()) {
    throw std::runtime_error(name + " needs a value");
  }
  return *(found + 1);
}

long long Arguments::Number(const std::string& name) const { return ToNumber(name, Value(name)); }

std::vector<long long> Arguments::Numbers(const std::string& name) const {
  std::vector<long long> numbers;
  std::istringstream list(Value(name));
  // Splits at commas: "1,2,3" gives three numbers, while "1,,3" throws in ToNumber at its empty
  // item.
  for (std::string item; std::getline(list, item, ',');) {
    numbers.push_back(ToNumber(name, item));
  }
  return numbers;
}

}  // namespace bench
