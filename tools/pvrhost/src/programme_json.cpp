#include "programme_json.h"

#include "time_text.h"

namespace pvrhost {
namespace {

void AddText(Json::Value& record, const char* key, const std::string& text) {
  if (!text.empty()) record[key] = text;
}

}  // namespace

Json::Value ProgrammeRecord(unsigned int channelId, const Programme& p) {
  Json::Value record;
  record["channel"] = channelId;
  record["broadcast_id"] = p.broadcastId;
  record["start"] = static_cast<Json::Int64>(p.start);
  record["end"] = static_cast<Json::Int64>(p.end);
  record["start_local"] = FormatLocal(p.start, "%Y-%m-%d %H:%M");
  record["end_local"] = FormatLocal(p.end, "%Y-%m-%d %H:%M");
  record["title"] = p.title;
  AddText(record, "plot_outline", p.plotOutline);
  AddText(record, "plot", p.plot);
  AddText(record, "genre", p.genre);
  AddText(record, "episode_name", p.episodeName);
  AddText(record, "icon", p.iconPath);
  return record;
}

}  // namespace pvrhost
