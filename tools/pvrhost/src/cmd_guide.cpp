// guide: one channel's programmes over a window, in local time.
#include <algorithm>

#include "catalog.h"
#include "commands.h"
#include "guide_failures.h"
#include "json_lines.h"
#include "programme_json.h"
#include "record_text.h"
#include "time_text.h"

namespace pvrhost {
namespace {

constexpr long kHour = 3600;

struct Window {
  time_t from;
  time_t to;
};

void Run(CommandContext& context, unsigned int id, Window window) {
  const PVR_CHANNEL channel = FindChannel(context.session, id);
  GuideAnswer answer = context.session.Guide(channel, window.from, window.to);
  if (answer.error != PVR_ERROR_NO_ERROR) throw CommandError(GuideFailure(channel, answer.error));
  std::vector<Programme>& programmes = answer.programmes;
  std::stable_sort(programmes.begin(), programmes.end(),
                   [](const Programme& a, const Programme& b) { return a.start < b.start; });
  if (context.json) {
    JsonLines json(context.out);
    for (const Programme& p : programmes) json.Write(ProgrammeRecord(id, p));
    return;
  }
  context.out << FieldText(channel.strChannelName) << " (" << id << "), "
              << FormatLocal(window.from, "%a %d %b %Y %H:%M") << " to " << FormatLocal(window.to, "%a %d %b %Y %H:%M")
              << ", local time\n";
  if (programmes.empty()) context.out << "  no programmes\n";
  std::string day;
  for (const Programme& p : programmes) {
    const std::string thisDay = FormatLocal(p.start, "%a %d %b %Y");
    if (thisDay != day) context.out << thisDay << '\n';
    day = thisDay;
    context.out << "  " << FormatLocal(p.start, "%H:%M") << "\xE2\x80\x93" << FormatLocal(p.end, "%H:%M") << "  "
                << p.title << '\n';
  }
}

}  // namespace

Command GuideCommand() {
  return {"guide", "CHANNEL [--from TIME] [--hours N | --days N]", "one channel's programmes (GetEPGForChannel)",
          "  CHANNEL      the channel's id as 'channels' shows it\n"
          "  --from TIME  start of the window: now, today, epoch seconds, 'YYYY-MM-DD HH:MM',\n"
          "               YYYY-MM-DD or HH:MM, local time (default: today, 00:00)\n"
          "  --hours N    length of the window in hours (default: one day)\n"
          "  --days N     length of the window in days\n",
          [](CommandArguments& arguments) -> CommandRun {
            const auto from = arguments.Time("--from");
            const auto hours = arguments.Number("--hours", 1, 14 * 24);
            const auto days = arguments.Number("--days", 1, 14);
            if (hours && days) throw UsageError("guide: give --hours or --days, not both");
            const unsigned int id = arguments.ChannelId();
            arguments.Finish();
            Window window;
            window.from = from.value_or(StartOfLocalDay(arguments.Now()));
            window.to = window.from + (hours ? *hours * kHour : days.value_or(1) * 24 * kHour);
            return [id, window](CommandContext& context) { Run(context, id, window); };
          }};
}

}  // namespace pvrhost
