#include "time_text.h"

#include <cstdio>

namespace pvrhost {
namespace {

std::tm Local(time_t t) {
  std::tm parts{};
  localtime_r(&t, &parts);
  return parts;
}

// mktime with the daylight-saving state left to the zone's rules.
std::optional<time_t> MakeLocal(std::tm parts) {
  parts.tm_isdst = -1;
  const time_t t = std::mktime(&parts);
  if (t == static_cast<time_t>(-1)) return std::nullopt;
  return t;
}

bool AllDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

std::optional<time_t> ParseTime(const std::string& text, time_t now) {
  if (text == "now") return now;
  if (text == "today") return StartOfLocalDay(now);
  if (AllDigits(text)) {
    if (text.size() > 12) return std::nullopt;
    return static_cast<time_t>(std::stoll(text));
  }
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  char tail = 0;
  std::tm parts = Local(now);
  parts.tm_sec = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d%c", &year, &month, &day, &hour, &minute, &tail) == 5 ||
      std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &tail) == 3) {
    if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
  } else if (std::sscanf(text.c_str(), "%2d:%2d%c", &hour, &minute, &tail) != 2) {
    return std::nullopt;
  }
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return std::nullopt;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  return MakeLocal(parts);
}

std::string FormatLocal(time_t t, const char* format) {
  const std::tm parts = Local(t);
  char text[128];
  const std::size_t length = std::strftime(text, sizeof text, format, &parts);
  return std::string(text, length);
}

time_t StartOfLocalDay(time_t t) {
  std::tm parts = Local(t);
  parts.tm_hour = 0;
  parts.tm_min = 0;
  parts.tm_sec = 0;
  return MakeLocal(parts).value_or(t);
}

time_t NextLocalTick(time_t t, time_t step) {
  const time_t midnight = StartOfLocalDay(t);
  if (step <= 0 || t <= midnight) return midnight;
  return midnight + ((t - midnight + step - 1) / step) * step;
}

}  // namespace pvrhost
