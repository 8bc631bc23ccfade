// SPDX-License-Identifier: GPL-2.0-or-later
// guide: one channel's programmes over a window, in local time: every programme that
// is on at some moment of it.
#include "catalog.h"
#include "commands.h"
#include "guide_failures.h"
#include "guide_window.h"
#include "json_lines.h"
#include "programme_json.h"
#include "record_text.h"
#include "textkit/safe_text.h"
#include "time_text.h"

namespace pvrhost {
namespace {

// Looks up one channel, asks for its programmes in a time window and lists them under day headings
// or as JSON lines. GuideCommand settles the window and the id from the command line, and Run
// takes over once there is a session. Run keeps three outcomes apart: a failure ends the command,
// a missing guide is reported as an answer, and an empty guide is just a listing without entries.
constexpr long kHour = 3600;

struct Window {
  time_t from;
  time_t to;
};

void Run(CommandContext& context, unsigned int id, Window window) {
  const PVR_CHANNEL channel = FindChannel(context.session, id);
  const GuideAnswer answer = GuideOverlapping(context.session, channel, window.from, window.to);
  // NOT_IMPLEMENTED is no failure here: the command still succeeds and says that there is no
  // guide.
  const bool noGuide = answer.error == PVR_ERROR_NOT_IMPLEMENTED;
  if (answer.error != PVR_ERROR_NO_ERROR && !noGuide)
    throw CommandError(GuideFailure(channel, answer.error));
  if (context.json) {
    // JSON output would otherwise be empty both for no guide and for no programmes; the note tells
    // them apart.
    if (noGuide) context.session.Note("the add-on has no guide for " + ChannelText(channel));
    JsonLines json(context.out);
    for (const Programme& p : answer.programmes) json.Write(ProgrammeRecord(id, p));
    return;
  }
  // Names and titles come from the add-on, so they pass through SafeForTerminal before they are
  // printed as text.
  context.out << textkit::SafeForTerminal(FieldText(channel.strChannelName)) << " (" << id << "), "
              << FormatLocal(window.from, "%a %d %b %Y %H:%M") << " to "
              << FormatLocal(window.to, "%a %d %b %Y %H:%M") << ", local time\n";
  if (noGuide) {
    context.out << "  no programmes: the add-on has no guide\n";
    return;
  }
  if (answer.programmes.empty()) context.out << "  no programmes\n";
  std::string day;
  for (const Programme& p : answer.programmes) {
    // The heading follows the start of a programme, not the window. One that began at 23:30 the
    // evening before stands under that earlier day, and the next one after midnight opens a new
    // heading. As day starts out empty, the first programme gets a heading too.
    const std::string thisDay = FormatLocal(p.start, "%a %d %b %Y");
    if (thisDay != day) context.out << thisDay << '\n';
    day = thisDay;
    context.out << "  " << FormatLocal(p.start, "%H:%M") << "\xE2\x80\x93"
                << FormatLocal(p.end, "%H:%M") << "  " << textkit::SafeForTerminal(p.title) << '\n';
  }
}

}  // namespace

Command GuideCommand() {
  return {"guide",
          "CHANNEL [--from TIME] [--hours N | --days N]",
          "one channel's programmes (GetEPGForChannel)",
          "  CHANNEL      the channel's id as 'channels' shows it\n"
          "  --from TIME  start of the window: now, today, epoch seconds, 'YYYY-MM-DD HH:MM',\n"
          "               YYYY-MM-DDTHH:MM[:SS][Z|+HH:MM], YYYY-MM-DD or HH:MM, local time\n"
          "               unless a zone is given (default: today, 00:00)\n"
          "  --hours N    length of the window in hours (default: one day)\n"
          "  --days N     length of the window in days\n"
          "\n"
          "Every programme that is on at some moment of the window is shown, also one that\n"
          "began before it: '--from now' shows what is on now.\n",
          {{"--from", true}, {"--hours", true}, {"--days", true}},
          [](CommandArguments& arguments) -> CommandRun {
            const auto from = arguments.Time("--from");
            const auto hours = arguments.Number("--hours", 1, 14 * 24);
            const auto days = arguments.Number("--days", 1, 14);
            // Both options set the length of the window, so giving both is refused rather than
            // letting one win.
            if (hours && days) throw UsageError("guide: give --hours or --days, not both");
            const unsigned int id = arguments.ChannelId();
            arguments.Finish();
            Window window;
            window.from = from.value_or(StartOfLocalDay(arguments.Now()));
            // The length is counted in seconds: --hours 3 gives 10800, --days 2 gives 2 * 24 *
            // 3600 = 172800, and neither option gives one day, 86400.
            window.to = window.from + (hours ? *hours * kHour : days.value_or(1) * 24 * kHour);
            return [id, window](CommandContext& context) { Run(context, id, window); };
          }};
}

}  // namespace pvrhost
