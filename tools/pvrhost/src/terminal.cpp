// SPDX-License-Identifier: GPL-2.0-or-later
#include "terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>

#include "textkit/safe_text.h"

namespace pvrhost {
namespace {

constexpr int kDefaultWidth = 80;
constexpr int kBarWidth = 30;

}  // namespace

// A requested width is returned unchecked, even zero or negative.
int OutputWidth(std::optional<int> requested) {
  if (requested) return *requested;
  winsize size{};
  // A terminal can report 0 columns when it does not know its size; that falls through to COLUMNS,
  // where text that is no number becomes 0 and leads to the default.
  if (isatty(STDOUT_FILENO) == 1 && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 &&
      size.ws_col > 0) {
    return size.ws_col;
  }
  if (const char* columns = std::getenv("COLUMNS")) {
    const int width = std::atoi(columns);
    if (width > 0) return width;
  }
  return kDefaultWidth;
}

bool StderrIsTerminal() { return isatty(STDERR_FILENO) == 1; }

// A total of zero or less disables the bar. Otherwise the empty bar shows at once, before the
// first Advance().
ProgressBar::ProgressBar(std::string label, int total, bool enabled)
    : label_(textkit::SafeForTerminal(label)), total_(total), enabled_(enabled && total > 0) {
  if (enabled_) Draw();
}

// Goes back to the first column and erases to the end of the line, so later output starts on an
// empty one. No lock is taken: the last Advance() must have returned.
ProgressBar::~ProgressBar() {
  if (!enabled_) return;
  std::fprintf(stderr, "\r\033[K");
  std::fflush(stderr);
}

void ProgressBar::Advance() {
  if (!enabled_) return;
  // Covers the count and the drawing together, so bars from two threads neither mix nor appear out
  // of order.
  std::lock_guard<std::mutex> lock(mutex_);
  ++done_;
  Draw();
}

// Advance() calls this with mutex_ held; the constructor needs no lock yet. Expects done_ to stay
// within total_. The division rounds down: 12 of 250 gives 12 * 30 / 250 = 1 mark and 29 blanks.
void ProgressBar::Draw() {
  const int filled = total_ > 0 ? done_ * kBarWidth / total_ : 0;
  const std::string bar = std::string(static_cast<std::size_t>(filled), '#') +
                          std::string(static_cast<std::size_t>(kBarWidth - filled), ' ');
  std::fprintf(stderr, "\r%s [%s] %d/%d", label_.c_str(), bar.c_str(), done_, total_);
  std::fflush(stderr);
}

}  // namespace pvrhost
