// SPDX-License-Identifier: GPL-2.0-or-later
// url: the playable live-stream address of one channel, found as XBMC 12 finds it:
// the channel's own strStreamURL, and GetLiveStreamURL only when that reads
// pvr://stream/...
#include "catalog.h"
#include "commands.h"
#include "json_lines.h"
#include "textkit/safe_text.h"

namespace pvrhost {
namespace {

// Finds a channel by id, lets the session decide where its stream address comes from, and prints
// that address or explains why there is none. Run sorts out the kinds first: two of them always
// throw, one throws when the add-on's answer is missing or empty, and only then is the address
// written. Whatever passes the switch must therefore hold a URL.
std::string Source(StreamAddress::Kind kind) {
  return kind == StreamAddress::Kind::FromRecord ? "channel" : "GetLiveStreamURL";
}

void Run(CommandContext& context, unsigned int id) {
  const PVR_CHANNEL channel = FindChannel(context.session, id);
  const StreamAddress address = context.session.StreamUrl(channel);
  const std::string kind = channel.bIsRadio ? "radio" : "TV";
  switch (address.kind) {
    case StreamAddress::Kind::NotPlayable:
      throw CommandError("XBMC would not play " + ChannelText(channel) +
                         ": the add-on does not support " + kind + " channels");
    case StreamAddress::Kind::ReadByAddon:
      throw CommandError(
          "the add-on gives no stream URL for " + ChannelText(channel) +
          ": its channel record has none, so XBMC would read the stream through the add-on "
          "(OpenLiveStream), which pvrhost does not do");
    case StreamAddress::Kind::FromAddon:
      // No URL and an empty URL both end the command; the message keeps them apart.
      if (!address.url || address.url->empty()) {
        throw CommandError("the add-on gave no stream for " + ChannelText(channel) +
                           " (GetLiveStreamURL answered " +
                           (address.url ? "an empty URL" : "no URL") + ")");
      }
      break;
    // Not checked here: the code below relies on StreamUrl having set url for this kind.
    case StreamAddress::Kind::FromRecord:
      break;
  }
  if (context.json) {
    Json::Value record;
    record["id"] = id;
    // JSON gets the address as it is, while the text form passes it through SafeForTerminal.
    record["url"] = *address.url;
    record["source"] = Source(address.kind);
    JsonLines(context.out).Write(record);
  } else {
    context.out << textkit::SafeForTerminal(*address.url) << '\n';
  }
}

}  // namespace

Command UrlCommand() {
  return {"url",
          "CHANNEL",
          "the live-stream URL of a channel",
          "  CHANNEL  the channel's id as 'channels' shows it\n"
          "\n"
          "As XBMC 12: the channel's own stream URL, unless it reads pvr://stream/..., in\n"
          "which case the add-on is asked (GetLiveStreamURL). A channel without one is\n"
          "streamed by the add-on itself and has no URL to show.\n",
          {},
          [](CommandArguments& arguments) -> CommandRun {
            // Takes the one positional, so that Finish then finds nothing left over.
            const unsigned int id = arguments.ChannelId();
            arguments.Finish();
            return [id](CommandContext& context) { Run(context, id); };
          }};
}

}  // namespace pvrhost
