// SPDX-License-Identifier: GPL-2.0-or-later
#include "programme_json.h"

#include "time_text.h"

namespace pvrhost {
namespace {

// Turns one guide entry into a JSON object for a given channel id. Numbers and the title are
// present in every record, while the other texts go through AddText, which leaves out the key when
// the text is empty. A reader of the records must therefore expect those keys to be absent.
void AddText(Json::Value& record, const char* key, const std::string& text) {
  if (!text.empty()) record[key] = text;
}

}  // namespace

Json::Value ProgrammeRecord(unsigned int channelId, const Programme& p) {
  Json::Value record;
  record["channel"] = channelId;
  record["channel_number"] = p.channelNumber;
  record["broadcast_id"] = p.broadcastId;
  // The cast picks a definite JSON integer type, as the type behind time_t differs between
  // platforms.
  record["start"] = static_cast<Json::Int64>(p.start);
  record["end"] = static_cast<Json::Int64>(p.end);
  record["start_local"] = FormatLocal(p.start, "%Y-%m-%d %H:%M");
  record["end_local"] = FormatLocal(p.end, "%Y-%m-%d %H:%M");
  record["title"] = p.title;
  AddText(record, "plot_outline", p.plotOutline);
  AddText(record, "plot", p.plot);
  AddText(record, "icon", p.iconPath);
  record["genre_type"] = p.genreType;
  record["genre_subtype"] = p.genreSubType;
  // With any other type the description is left out even if the add-on filled it in.
  if (p.genreType == kGenreUseString) AddText(record, "genre", p.genreDescription);
  record["first_aired"] = static_cast<Json::Int64>(p.firstAired);
  record["parental_rating"] = p.parentalRating;
  record["star_rating"] = p.starRating;
  record["notify"] = p.notify;
  record["series_number"] = p.seriesNumber;
  record["episode_number"] = p.episodeNumber;
  record["episode_part_number"] = p.episodePartNumber;
  AddText(record, "episode_name", p.episodeName);
  return record;
}

}  // namespace pvrhost
