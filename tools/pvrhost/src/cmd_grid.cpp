// grid: every TV channel's programmes over a few hours, as a grid that fits the terminal.
#include <optional>
#include <set>

#include "catalog.h"
#include "commands.h"
#include "guide_failures.h"
#include "guide_fetcher.h"
#include "guide_grid.h"
#include "json_lines.h"
#include "programme_json.h"
#include "terminal.h"
#include "time_text.h"

namespace pvrhost {
namespace {

constexpr long kHour = 3600;
constexpr long kHalfHour = 1800;
// Add-ons may answer only the programmes that lie wholly inside the window asked for;
// a wider window brings the ones running across the grid's edges too.
constexpr long kFetchMargin = 12 * kHour;

struct GridRequest {
  time_t from;
  time_t to;
  std::optional<int> width;
  std::optional<std::string> group;
};

void Run(CommandContext& context, const GridRequest& request) {
  const std::vector<GroupEntry> groups = FetchGroups(context.session);
  const GroupEntry* only = request.group ? &FindGroup(groups, *request.group) : nullptr;
  std::vector<ChannelEntry> rows;
  std::set<unsigned int> seen;
  for (ChannelEntry& entry : FetchChannels(context.session, true, false, groups)) {
    const unsigned int id = entry.record.iUniqueId;
    if (only != nullptr && !IsMember(*only, id)) continue;
    // A channel listed in two groups is one row of the grid.
    if (seen.insert(id).second) rows.push_back(std::move(entry));
  }
  std::vector<PVR_CHANNEL> channels;
  for (const ChannelEntry& entry : rows) channels.push_back(entry.record);
  const auto guides = FetchGuides(context.session, channels, request.from - kFetchMargin, request.to + kFetchMargin);
  std::vector<FailedGuide> failed;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (guides[i].error != PVR_ERROR_NO_ERROR) failed.push_back({rows[i].record, guides[i].error});
  }

  if (context.json) {
    JsonLines json(context.out);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      for (const Programme& p : guides[i].programmes) {
        if (p.end > request.from && p.start < request.to) json.Write(ProgrammeRecord(rows[i].record.iUniqueId, p));
      }
    }
  } else {
    std::vector<GridRow> grid;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      grid.push_back({rows[i].Name(), guides[i].programmes, guides[i].error != PVR_ERROR_NO_ERROR});
    }
    for (const std::string& line : LayoutGrid(grid, request.from, request.to, OutputWidth(request.width))) {
      context.out << line << '\n';
    }
  }
  // The others are shown; the command still failed for these.
  if (!failed.empty()) throw CommandError(GuideFailures(failed, rows.size()));
}

// The last full or half hour: where a guide grid starts by default.
time_t LastHalfHour(time_t now) {
  const time_t midnight = StartOfLocalDay(now);
  return midnight + (now - midnight) / kHalfHour * kHalfHour;
}

}  // namespace

Command GridCommand() {
  return {"grid", "[--from TIME] [--hours N] [--width COLS] [--group NAME]",
          "a TV-guide grid of all TV channels over a few hours",
          "  --from TIME   start: now, today, epoch seconds, 'YYYY-MM-DD HH:MM', YYYY-MM-DD or\n"
          "                HH:MM, local time (default: the last full or half hour)\n"
          "  --hours N     hours shown (default 3)\n"
          "  --width COLS  line width (default: the terminal's, else $COLUMNS, else 80)\n"
          "  --group NAME  only the channels of that group\n",
          [](CommandArguments& arguments) -> CommandRun {
            GridRequest request;
            const auto from = arguments.Time("--from");
            const long hours = arguments.Number("--hours", 1, 48).value_or(3);
            const auto width = arguments.Number("--width", kMinimumGridWidth, 1000);
            request.group = arguments.Value("--group");
            arguments.Finish();
            request.from = from.value_or(LastHalfHour(arguments.Now()));
            request.to = request.from + hours * kHour;
            if (width) request.width = static_cast<int>(*width);
            return [request](CommandContext& context) { Run(context, request); };
          }};
}

}  // namespace pvrhost
