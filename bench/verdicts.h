// SPDX-License-Identifier: GPL-2.0-or-later
// Which targets a run met. A quick run judges nothing: its figures come from
// too small a line-up and too few repeats to mean anything.
#pragma once

#include <string>
#include <vector>

namespace bench {

class Verdicts {
 public:
  explicit Verdicts(bool judging) : judging_(judging) {}

  // "ok" or "MISSED" ("-" when not judging); a miss is remembered under `what`.
  std::string Judge(bool met, const std::string& what) {
    if (!judging_) {
      return "-";
    }
    if (!met) {
      missed_.push_back(what);
    }
    return met ? "ok" : "MISSED";
  }

  const std::vector<std::string>& Missed() const { return missed_; }

 private:
  bool judging_;
  std::vector<std::string> missed_;
};

}  // namespace bench
