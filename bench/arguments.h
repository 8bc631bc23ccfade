// SPDX-License-Identifier: GPL-2.0-or-later
// The program's command line: flags and "--name value" options.
#pragma once

#include <string>
#include <vector>

namespace bench {

class Arguments {
 public:
  Arguments(int argc, char** argv);
  bool Has(const std::string& flag) const;
  // Throw std::runtime_error when the option is missing or not a number.
  std::string Value(const std::string& name) const;
  long long Number(const std::string& name) const;
  std::vector<long long> Numbers(const std::string& name) const;  // "1,2,3"

 private:
  std::vector<std::string> words_;
};

}  // namespace bench
