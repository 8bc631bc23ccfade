// SPDX-License-Identifier: GPL-2.0-or-later
#include "guide_grid.h"

#include <algorithm>
#include <iterator>

#include "textkit/text_width.h"
#include "time_text.h"

namespace pvrhost {
namespace {

// Lays out a programme guide as lines of text: a heading with time labels, a ruler, then one line
// per channel. LayoutGrid splits the width between the name column and the time columns and builds
// one TimeAxis from the rest. Labels, Ruler and Boxes all place things through that axis, so a
// label, its crossing and a box starting at the same moment share a column. Positions are counted
// in display columns, not bytes, since the bar and ruler characters take three bytes each but fill
// one column.
constexpr int kLongestName = 24;
constexpr int kShortestName = 4;
constexpr int kLabelSpacing = 7;  // "HH:MM" and two blanks
// In seconds, from a quarter of an hour to a day; TickStep relies on the ascending order.
constexpr time_t kTickSteps[] = {900, 1800, 3600, 7200, 10800, 21600, 43200, 86400};
const std::string kBar = "\xE2\x94\x82";    // │
const std::string kRule = "\xE2\x94\x80";   // ─
const std::string kCross = "\xE2\x94\xBC";  // ┼

// Maps the window's time span onto a number of text columns. The span is at least one second, so
// the divisions by it hold even when the window is empty or reversed.
class TimeAxis {
 public:
  TimeAxis(time_t from, time_t to, int columns)
      : from_(from), span_(std::max<time_t>(to - from, 1)), columns_(columns) {}

  // The column where time t falls, rounded to the nearest one.
  int Column(time_t t) const {
    // A time before the window falls on the first column; one after it is held at columns_, which
    // is one past the last cell.
    if (t <= from_) return 0;
    // With 59 columns for 7200 seconds, a time 1800 seconds in gives 14.75 and lands on column 15.
    const long double exact = static_cast<long double>(t - from_) * columns_ / span_;
    return std::min(columns_, static_cast<int>(exact + 0.5L));
  }

  // The shortest step whose labels do not crowd each other.
  time_t TickStep() const {
    // With 59 columns for two hours, 900 seconds span 7.4 columns and are enough. For three hours
    // they span only 4.9, so the step becomes 1800 seconds with 9.8 columns.
    for (time_t step : kTickSteps) {
      if (static_cast<long double>(step) * columns_ / span_ >= kLabelSpacing) return step;
    }
    // For very long windows no step is wide enough; the longest is used and Labels skips what does
    // not fit.
    return kTickSteps[std::size(kTickSteps) - 1];
  }

  std::vector<time_t> Ticks() const {
    std::vector<time_t> ticks;
    const time_t step = TickStep();
    // The search resumes one second after the tick just stored, so that it is not found again. The
    // window's end itself gets no tick.
    for (time_t t = NextLocalTick(from_, step); t < from_ + span_; t = NextLocalTick(t + 1, step))
      ticks.push_back(t);
    return ticks;
  }

  int Columns() const { return columns_; }

 private:
  const time_t from_;
  const time_t span_;
  const int columns_;
};

std::string Blanks(int count) {
  // A negative count gives an empty string; cast unclamped, it would become a huge size.
  return std::string(static_cast<std::size_t>(std::max(count, 0)), ' ');
}

std::string Labels(const TimeAxis& axis) {
  std::string line = Blanks(axis.Columns());
  int freeFrom = 0;
  for (time_t tick : axis.Ticks()) {
    const std::string label = FormatLocal(tick, "%H:%M");
    const int at = axis.Column(tick);
    // A label is written whole or not at all, which keeps the line's length. A tick near the right
    // edge can therefore have a crossing on the ruler but no label.
    if (at < freeFrom || at + static_cast<int>(label.size()) > axis.Columns()) continue;
    line.replace(static_cast<std::size_t>(at), label.size(), label);
    freeFrom = at + static_cast<int>(label.size()) + 1;
  }
  return line;
}

std::string Ruler(const TimeAxis& axis) {
  std::vector<bool> crossing(static_cast<std::size_t>(axis.Columns()), false);
  for (time_t tick : axis.Ticks()) {
    const int at = axis.Column(tick);
    // A tick just before the window's end can round up to Columns(), which is outside the vector.
    if (at < axis.Columns()) crossing[static_cast<std::size_t>(at)] = true;
  }
  std::string line;
  for (bool cross : crossing) line += cross ? kCross : kRule;
  return line;
}

// Draws one channel's line from left to right. The cursor is the number of columns filled so far,
// and each box covers the columns from first up to, but not including, last.
std::string Boxes(const TimeAxis& axis, std::vector<Programme> programmes, time_t from, time_t to) {
  std::sort(programmes.begin(), programmes.end(),
            [](const Programme& a, const Programme& b) { return a.start < b.start; });
  std::string line;
  int cursor = 0;
  for (const Programme& p : programmes) {
    if (p.end <= from || p.start >= to) continue;
    // Where programmes overlap, the later one starts only where the earlier box ended, so boxes
    // never cover each other.
    const int first = std::max(cursor, axis.Column(std::max(p.start, from)));
    const int last = axis.Column(std::min(p.end, to));
    // Too short for a column of its own, or hidden behind an earlier box.
    if (last <= first) continue;
    // The bar takes one column of the box, the title the rest: a box from column 15 to 30 has 14
    // columns of title.
    line += Blanks(first - cursor) + kBar + textkit::FitToWidth(p.title, last - first - 1);
    cursor = last;
  }
  // Each box drawn moves the cursor past 0, so 0 means that nothing was drawn.
  if (cursor == 0) return textkit::FitToWidth(kBar + " no programmes", axis.Columns());
  return line + Blanks(axis.Columns() - cursor);
}

}  // namespace

std::vector<std::string> LayoutGrid(const std::vector<GridRow>& rows, time_t from, time_t to,
                                    int width) {
  width = std::max(width, kMinimumGridWidth);
  int longest = kShortestName;
  for (const GridRow& row : rows)
    longest = std::max(longest, textkit::DisplayWidth(row.channelName));
  // Names get as much as the longest needs, but at most 24 columns or a quarter of the width. At
  // width 80 the limit is 20, which leaves 59 columns for the time axis after the separating
  // blank.
  const int nameWidth = std::min({longest, kLongestName, std::max(kShortestName, width / 4)});
  const TimeAxis axis(from, to, width - nameWidth - 1);

  std::vector<std::string> lines;
  lines.push_back(textkit::FitToWidth(FormatLocal(from, "%a %d %b"), nameWidth) + " " +
                  Labels(axis));
  lines.push_back(Blanks(nameWidth) + " " + Ruler(axis));
  for (const GridRow& row : rows) {
    // A failed guide must not pass for an empty one.
    const std::string boxes =
        row.failed    ? textkit::FitToWidth(kBar + " no guide: the add-on failed", axis.Columns())
        : row.noGuide ? textkit::FitToWidth(kBar + " no guide from this add-on", axis.Columns())
                      : Boxes(axis, row.programmes, from, to);
    lines.push_back(textkit::FitToWidth(row.channelName, nameWidth) + " " + boxes);
  }
  return lines;
}

}  // namespace pvrhost
