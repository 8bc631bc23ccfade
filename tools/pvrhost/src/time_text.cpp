// SPDX-License-Identifier: GPL-2.0-or-later
#include "time_text.h"

#include <cctype>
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
  // The struct copied from Local() carries the flag of another moment. Kept, it would shift a time
  // on the other side of a clock change by an hour.
  parts.tm_isdst = -1;
  const time_t t = std::mktime(&parts);
  if (t == static_cast<time_t>(-1)) return std::nullopt;
  return t;
}

// A sign is no digit, so "-5" is not taken for epoch seconds.
bool AllDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, as it indexes the table; ParseTime() checks it first.
int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Reads the text left to right; every field has exactly its number of digits, so
// that "2013-3-5" or "+5:00" are no times.
class TimeReader {
 public:
  // Keeps only a reference: the text must outlive the reader.
  explicit TimeReader(const std::string& text) : text_(text) {}

  bool AtEnd() const { return at_ == text_.size(); }
  bool Peek(char c) const { return at_ < text_.size() && text_[at_] == c; }
  bool Take(char c) {
    if (!Peek(c)) return false;
    ++at_;
    return true;
  }
  // All or nothing: position and value change only when every digit is there. ParseTime() relies
  // on this, trying a four-digit year on "12:30" and then reading the same text as a clock.
  bool Digits(std::size_t count, int& value) {
    if (at_ + count > text_.size()) return false;
    int result = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const char c = text_[at_ + i];
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
      result = result * 10 + (c - '0');
    }
    at_ += count;
    value = result;
    return true;
  }

 private:
  const std::string& text_;
  std::size_t at_ = 0;
};

struct Clock {
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// HH:MM or HH:MM:SS.
bool ReadClock(TimeReader& reader, Clock& clock) {
  // Checks only the form; "24:00" passes here and ParseTime() refuses it by range. A second colon
  // must be followed by two digits.
  if (!reader.Digits(2, clock.hour) || !reader.Take(':') || !reader.Digits(2, clock.minute))
    return false;
  clock.second = 0;
  if (reader.Take(':') && !reader.Digits(2, clock.second)) return false;
  return true;
}

// Z, +HH, +HH:MM or +HHMM (or -): seconds east of UTC.
bool ReadZone(TimeReader& reader, std::optional<long>& east) {
  if (reader.Take('Z')) {
    east = 0;
    return true;
  }
  // Noted before Take() moves past the sign.
  const bool plus = reader.Peek('+');
  if (!reader.Take('+') && !reader.Take('-')) return true;  // no zone: local time
  int hours = 0;
  int minutes = 0;
  if (!reader.Digits(2, hours)) return false;
  // After a colon the minutes are required; without one they may be missing only at the end of the
  // text.
  if (reader.Take(':')) {
    if (!reader.Digits(2, minutes)) return false;
  } else if (!reader.AtEnd() && !reader.Digits(2, minutes)) {
    return false;
  }
  if (hours > 23 || minutes > 59) return false;
  // "-0500" gives -18000 and "+05:30" gives 19800.
  east = (plus ? 1L : -1L) * (hours * 3600L + minutes * 60L);
  return true;
}

std::optional<time_t> Refuse(std::string* problem, const std::string& why) {
  if (problem != nullptr) *problem = why;
  return std::nullopt;
}

const char* const kMonthNames[] = {"January",   "February", "March",    "April",
                                   "May",       "June",     "July",     "August",
                                   "September", "October",  "November", "December"};

}  // namespace

std::optional<time_t> ParseTime(const std::string& text, time_t now, std::string* problem) {
  // Stays empty when the text has none of the known forms; it is filled only for a recognised form
  // with an impossible value.
  if (problem != nullptr) problem->clear();
  if (text == "now") return now;
  if (text == "today") return StartOfLocalDay(now);
  // Comes before the date reader, so "2013" means 2013 seconds after the epoch, not a year. The
  // limit of 12 digits keeps std::stoll from overflowing and throwing.
  if (AllDigits(text)) {
    if (text.size() > 12) return Refuse(problem, "too far from now to be a time");
    return static_cast<time_t>(std::stoll(text));
  }
  TimeReader reader(text);
  // Starts from today's local date, which a bare "HH:MM" keeps. A date replaces the day, and
  // without a clock the time stays 00:00:00.
  std::tm parts = Local(now);
  int year = 0;
  int month = 0;
  int day = 0;
  Clock clock;
  std::optional<long> east;
  if (reader.Digits(4, year)) {
    if (!reader.Take('-') || !reader.Digits(2, month) || !reader.Take('-') ||
        !reader.Digits(2, day))
      return std::nullopt;
    if (!reader.AtEnd()) {
      if (!reader.Take(' ') && !reader.Take('T')) return std::nullopt;
      if (!ReadClock(reader, clock) || !ReadZone(reader, east)) return std::nullopt;
    }
    if (month < 1 || month > 12)
      return Refuse(problem, "there is no month " + std::to_string(month));
    // "2026-02-30" ends here with "February 2026 has 28 days". Unchecked, mktime would quietly
    // turn it into a day in March.
    if (day < 1 || day > DaysInMonth(year, month)) {
      return Refuse(problem, std::string(kMonthNames[month - 1]) + " " + std::to_string(year) +
                                 " has " + std::to_string(DaysInMonth(year, month)) + " days");
    }
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
  } else if (!ReadClock(reader, clock)) {  // Digits() takes nothing when it fails
    return std::nullopt;
  }
  // Also refuses a zone after a bare clock, such as "12:30Z": zones are read only after a date.
  if (!reader.AtEnd()) return std::nullopt;
  if (clock.hour > 23 || clock.minute > 59 || clock.second > 59)
    return Refuse(problem, "no such time of day");
  parts.tm_hour = clock.hour;
  parts.tm_min = clock.minute;
  parts.tm_sec = clock.second;
  // timegm reads the fields as UTC, and taking off the offset gives the real moment: 12:00+01:00
  // becomes 12:00 UTC less 3600 seconds, 11:00 UTC.
  if (east) return timegm(&parts) - *east;
  return MakeLocal(parts);
}

std::string FormatLocal(time_t t, const char* format) {
  const std::tm parts = Local(t);
  char text[128];
  // strftime returns 0 when the result does not fit in the buffer, and the caller then gets an
  // empty string.
  const std::size_t length = std::strftime(text, sizeof text, format, &parts);
  return std::string(text, length);
}

// Resets the clock fields and converts back instead of subtracting seconds, since a day with a
// clock change is not 24 hours long. If the conversion fails, t itself is returned.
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
  // Rounds up to whole steps: with a step of 1800 and t 2400 seconds after midnight, (2400 + 1799)
  // / 1800 = 2 steps, so 01:00 on an ordinary day. A t already on a tick stays where it is.
  return midnight + ((t - midnight + step - 1) / step) * step;
}

}  // namespace pvrhost
