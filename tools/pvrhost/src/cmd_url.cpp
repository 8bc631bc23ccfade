// url: the playable live-stream address of one channel.
#include "catalog.h"
#include "commands.h"
#include "json_lines.h"

namespace pvrhost {
namespace {

void Run(CommandContext& context, unsigned int id) {
  const PVR_CHANNEL channel = FindChannel(context.session, id);
  const std::optional<std::string> url = context.session.StreamUrl(channel);
  if (!url || url->empty()) {
    throw CommandError("the add-on gave no stream for " + ChannelText(channel) + " (GetLiveStreamURL answered " +
                       (url ? "an empty URL" : "no URL") + ")");
  }
  if (context.json) {
    Json::Value record;
    record["id"] = id;
    record["url"] = *url;
    JsonLines(context.out).Write(record);
  } else {
    context.out << *url << '\n';
  }
}

}  // namespace

Command UrlCommand() {
  return {"url", "CHANNEL", "the live-stream URL of a channel (GetLiveStreamURL)",
          "  CHANNEL  the channel's id as 'channels' shows it\n",
          [](CommandArguments& arguments) -> CommandRun {
            const unsigned int id = arguments.ChannelId();
            arguments.Finish();
            return [id](CommandContext& context) { Run(context, id); };
          }};
}

}  // namespace pvrhost
