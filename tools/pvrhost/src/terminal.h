// SPDX-License-Identifier: GPL-2.0-or-later
// What the host knows about the terminal it writes to.
#pragma once

#include <cstdio>
#include <mutex>
#include <optional>
#include <string>

namespace pvrhost {

// `requested` when given; else the width of the terminal on stdout, then $COLUMNS, then 80.
int OutputWidth(std::optional<int> requested);

bool StderrIsTerminal();

// "label [#####     ] 12/250" on stderr, redrawn in place (the label made safe for
// the terminal); nothing at all when disabled. Clears its line when destroyed. Thread-safe.
class ProgressBar {
 public:
  ProgressBar(std::string label, int total, bool enabled);
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  void Advance();

 private:
  void Draw();

  const std::string label_;
  const int total_;
  const bool enabled_;
  int done_ = 0;
  std::mutex mutex_;
};

}  // namespace pvrhost
