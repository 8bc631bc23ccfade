// SPDX-License-Identifier: GPL-2.0-or-later
// grid: every TV channel's programmes over a few hours, as a grid that fits the terminal.
#include <optional>
#include <set>

#include "catalog.h"
#include "commands.h"
#include "guide_failures.h"
#include "guide_fetcher.h"
#include "guide_grid.h"
#include "guide_window.h"
#include "json_lines.h"
#include "programme_json.h"
#include "terminal.h"
#include "time_text.h"

namespace pvrhost {
namespace {

// Builds a guide for many TV channels in one go and shows it as a grid or as JSON lines.
// GridCommand turns the options into a GridRequest, and Run takes it through the groups, the
// channels and the guides to the output. The rows, the channels sent to FetchGuides and the guides
// that come back share one index, so none of them may be reordered or filtered alone. Failed
// guides are reported last, after everything that could be shown.
constexpr long kHour = 3600;
constexpr long kHalfHour = 1800;

// The times have no default: GridCommand sets both before the request is captured. An empty width
// leaves the choice to OutputWidth, and an empty group means all TV channels.
struct GridRequest {
  time_t from;
  time_t to;
  std::optional<int> width;
  std::optional<std::string> group;
  std::size_t threads = 1;
};

void Run(CommandContext& context, const GridRequest& request) {
  const std::vector<GroupEntry> groups = FetchGroups(context.session);
  const GroupEntry* only = request.group ? &FindGroup(groups, *request.group) : nullptr;
  const GroupIndex index(groups);
  std::vector<ChannelEntry> rows;
  std::set<unsigned int> seen;
  for (ChannelEntry& entry : FetchChannels(context.session, true, false, groups)) {
    // Copied out before the entry may be moved into rows below.
    const unsigned int id = entry.record.iUniqueId;
    if (only != nullptr && !index.IsMember(*only, id)) continue;
    // A channel listed in two groups is one row of the grid.
    if (seen.insert(id).second) rows.push_back(std::move(entry));
  }
  std::vector<PVR_CHANNEL> channels;
  for (const ChannelEntry& entry : rows) channels.push_back(entry.record);
  // The fetch reaches past both ends of the window by the margin, so the answers can hold
  // programmes outside it.
  const auto guides = FetchGuides(context.session, channels, request.from - kGuideFetchMargin,
                                  request.to + kGuideFetchMargin, request.threads);
  // No guide (NOT_IMPLEMENTED) is an answer: those channels are shown without programmes.
  std::vector<FailedGuide> failed;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const PVR_ERROR error = guides[i].error;
    if (error != PVR_ERROR_NO_ERROR && error != PVR_ERROR_NOT_IMPLEMENTED)
      failed.push_back({rows[i].record, error});
  }

  if (context.json) {
    JsonLines json(context.out);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      for (const Programme& p : guides[i].programmes) {
        // Drops what only the wider fetch brought in. The grid branch hands over the programmes
        // unfiltered, together with the window.
        if (Overlaps(p, request.from, request.to))
          json.Write(ProgrammeRecord(rows[i].record.iUniqueId, p));
      }
    }
  } else {
    std::vector<GridRow> grid;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const PVR_ERROR error = guides[i].error;
      // The two flags keep a failed guide apart from an absent one; with neither set, an empty
      // list means a guide without programmes.
      grid.push_back({rows[i].Name(), guides[i].programmes,
                      error != PVR_ERROR_NO_ERROR && error != PVR_ERROR_NOT_IMPLEMENTED,
                      error == PVR_ERROR_NOT_IMPLEMENTED});
    }
    for (const std::string& line :
         LayoutGrid(grid, request.from, request.to, OutputWidth(request.width))) {
      context.out << line << '\n';
    }
  }
  // The others are shown; the command still failed for these.
  if (!failed.empty()) throw CommandError(GuideFailures(failed, rows.size()));
}

// The last full or half hour: where a guide grid starts by default.
time_t LastHalfHour(time_t now) {
  // Counts whole half hours since local midnight: at 20:47 that is 74820 seconds, 74820 / 1800
  // gives 41, and 41 * 1800 = 73800 is 20:30. The division must come before the multiplication, as
  // its rounding down does the work.
  const time_t midnight = StartOfLocalDay(now);
  return midnight + (now - midnight) / kHalfHour * kHalfHour;
}

}  // namespace

Command GridCommand() {
  return {"grid",
          "[--from TIME] [--hours N] [--width COLS] [--group NAME] [--threads N]",
          "a TV-guide grid of all TV channels over a few hours",
          "  --from TIME    start: now, today, epoch seconds, 'YYYY-MM-DD HH:MM',\n"
          "                 YYYY-MM-DDTHH:MM[:SS][Z|+HH:MM], YYYY-MM-DD or HH:MM, local time\n"
          "                 unless a zone is given (default: the last full or half hour)\n"
          "  --hours N      hours shown (default 3)\n"
          "  --width COLS   line width (default: the terminal's, else $COLUMNS, else 80)\n"
          "  --group NAME   only the channels of that group\n"
          "  --threads N    ask the add-on for N guides at once (default 1, as XBMC 12's one\n"
          "                 guide updater thread asks them)\n",
          {{"--from", true},
           {"--hours", true},
           {"--width", true},
           {"--group", true},
           {"--threads", true}},
          [](CommandArguments& arguments) -> CommandRun {
            GridRequest request;
            const auto from = arguments.Time("--from");
            // Number gives nothing when the option is absent, so 3 applies only then; a value
            // outside 1 to 48 is a usage error.
            const long hours = arguments.Number("--hours", 1, 48).value_or(3);
            const auto width = arguments.Number("--width", kMinimumGridWidth, 1000);
            request.group = arguments.Value("--group");
            request.threads = static_cast<std::size_t>(
                arguments.Number("--threads", 1, kMaximumGuideThreads).value_or(1));
            arguments.Finish();
            // The end depends on the start, so from has to be settled first. With --from 20:00 and
            // the default 3 hours, to is 10800 seconds later, at 23:00 unless the clocks change in
            // between.
            request.from = from.value_or(LastHalfHour(arguments.Now()));
            request.to = request.from + hours * kHour;
            if (width) request.width = static_cast<int>(*width);
            return [request](CommandContext& context) { Run(context, request); };
          }};
}

}  // namespace pvrhost
