// SPDX-License-Identifier: GPL-2.0-or-later
#include "api_json.h"

#include <json/json.h>

namespace emulator {
namespace {

// Turns the service's answers into JSON text. The bodies, apart from the padded one, are built as
// Json::Value trees and all pass through this one writer, so they share one format. AddServerTime
// and AddRating slip in real numbers only when RealNumbers is switched on, and ErrorBody takes no
// such argument, so errors never carry them. No state is kept between calls.
std::string Write(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  return Json::writeString(builder, value);
}

constexpr double kRating = 4.5;

// The quarter second is exact in binary, so the fraction survives: a now of 1700000000 is written
// as 1700000000.25.
void AddServerTime(Json::Value& root, RealNumbers reals) {
  if (reals.on) {
    root["servertime"] = static_cast<double>(reals.now) + 0.25;
  }
}

void AddRating(Json::Value& record, RealNumbers reals) {
  if (reals.on) {
    record["rating"] = kRating;
  }
}

}  // namespace

std::string ErrorBody(int code, const std::string& message) {
  Json::Value root;
  root["error"]["code"] = code;
  root["error"]["message"] = message;
  return Write(root);
}

std::string LoginBody(const std::string& sid, const std::string& sidName, const std::string& login,
                      int64_t now, RealNumbers reals) {
  Json::Value root;
  AddServerTime(root, reals);
  root["sid"] = sid;
  root["sid_name"] = sidName;
  Json::Value& account = root["account"];
  account["login"] = login;
  account["packet_name"] = "Dunelo Komplett";
  // Json::Int64 selects the 64-bit constructor explicitly. The expiry lies 30 * 86400 = 2,592,000
  // seconds after `now`.
  account["packet_expire"] = Json::Int64{now + 30 * kSecondsPerDay};
  account["servertime"] = Json::Int64{now};
  return Write(root);
}

std::string ResultOkBody(RealNumbers reals) {
  Json::Value root;
  AddServerTime(root, reals);
  root["result"] = "ok";
  return Write(root);
}

std::string ChannelListBody(const Lineup& lineup, RealNumbers reals) {
  Json::Value groups(Json::arrayValue);
  int groupNumber = 0;
  // Runs on across groups and counts listings, so a channel listed twice has one id but two
  // numbers. Group ids restart at 1 in every answer and follow the line-up's order.
  int channelNumber = 0;
  for (const Group& group : lineup.groups) {
    Json::Value g;
    g["id"] = std::to_string(++groupNumber);
    g["name"] = group.name;
    Json::Value channels(Json::arrayValue);
    for (const Channel& channel : group.channels) {
      Json::Value c;
      c["id"] = std::to_string(channel.id);
      c["name"] = channel.name;
      c["icon"] = channel.icon;
      c["is_video"] = channel.isVideo;
      // Members a client is expected to skip over.
      c["number"] = ++channelNumber;
      c["have_archive"] = 0;
      AddRating(c, reals);
      channels.append(std::move(c));
    }
    g["channels"] = std::move(channels);
    groups.append(std::move(g));
  }
  Json::Value root;
  AddServerTime(root, reals);
  root["groups"] = std::move(groups);
  return Write(root);
}

std::string UrlBody(const std::string& url, RealNumbers reals) {
  Json::Value root;
  AddServerTime(root, reals);
  root["url"] = url;
  return Write(root);
}

std::string EpgBody(const std::vector<Programme>& programmes, RealNumbers reals) {
  // Typed as an array from the start, so a day without programmes gives [] and not null.
  Json::Value list(Json::arrayValue);
  for (const Programme& programme : programmes) {
    Json::Value p;
    p["progname"] = programme.title;
    p["ut_start"] = Json::Int64{programme.start};
    p["ut_end"] = Json::Int64{programme.end};
    const std::string description = ProgrammeDescription(programme);
    // A programme without a description has no such member at all, rather than an empty string.
    if (!description.empty()) {
      p["pdescr"] = description;
    }
    AddRating(p, reals);
    list.append(std::move(p));
  }
  Json::Value root;
  AddServerTime(root, reals);
  root["epg"] = std::move(list);
  return Write(root);
}

// Joined by hand so that the length can be counted in advance: the frame takes 12 + 2 = 14 bytes,
// so a size of 16 gets two padding letters. Below 14 the subtraction would wrap around, so the
// bare 14-byte frame is returned instead.
std::string PaddedBody(size_t size) {
  static constexpr char kOpen[] = "{\"padding\":\"";
  static constexpr char kClose[] = "\"}";
  const size_t frame = sizeof kOpen - 1 + sizeof kClose - 1;
  std::string body = kOpen;
  body.append(size > frame ? size - frame : 0, 'x');
  body += kClose;
  return body;
}

}  // namespace emulator
