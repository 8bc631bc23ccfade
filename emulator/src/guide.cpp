// SPDX-License-Identifier: GPL-2.0-or-later
#include "emulator/guide.h"

#include <array>
#include <cstdio>

#include "civil_date.h"
#include "seeded_random.h"

namespace emulator {
namespace {

// Generates a repeatable programme guide for a channel and date, and converts between seconds, day
// numbers and six-digit day codes. GuideForDate rebuilds two broadcast days on every call and
// stores nothing. Each broadcast day is seeded by channel and day alone, so a programme crossing
// midnight comes out identical in the lists of both dates. The order of random draws in
// BroadcastDay is part of the result: adding or moving one changes the rest of that day.
constexpr int64_t kMinute = 60;
constexpr int64_t kSlot = 5 * kMinute;  // every start and end falls on a 5-minute mark
constexpr int64_t kLongest = 180 * kMinute;
// A broadcast day runs from 06:00 UTC to 06:00 UTC of the next date.
constexpr int64_t kBroadcastDayStart = 6 * 3600;

constexpr std::array<const char*, 24> kTitles = {
    "Zprávy",           "Новости",          "Le Journal",           "ニュース",
    "Weltspiegel",      "Příběhy slavných", "Документальный фильм", "Ciné-club",
    "Сериал «Дом»",     "Sport Arena",      "Kinderstunde",         "Müzik Saati",
    "Wetter & Verkehr", "Évasion",          "Morning Show",         "Noční kuchyně",
    "Ελληνική Ταινία",  "Concert Hall",     "夜のドラマ",           "Quiz: Wer weiß es?",
    "Télé Matin",       "Čas na pohádku",   "Fußball live",         "Große Reportage",
};

// The unsigned arithmetic wraps on overflow. Without the multipliers, channel 1 on day 2 would
// share its seed with channel 2 on day 1.
uint64_t SeedFor(int channelId, int64_t day) {
  return static_cast<uint64_t>(channelId) * 0x9E3779B97F4A7C15ULL ^
         static_cast<uint64_t>(day) * 0xC2B2AE3D27D4EB4FULL;
}

int64_t PickLength(SeededRandom& random) {
  const int roll = random.Between(1, 100);
  int slots;
  if (roll <= 15) {
    slots = random.Between(1, 3);  // bulletins, shorts: 5-15 min
  } else if (roll <= 45) {
    slots = random.Between(5, 6);  // 25-30 min
  } else if (roll <= 75) {
    slots = random.Between(9, 12);  // 45-60 min
  } else if (roll <= 95) {
    slots = random.Between(18, 24);  // 90-120 min
  } else {
    slots = random.Between(30, 36);  // 150-180 min
  }
  return slots * kSlot;
}

std::string PickTitle(SeededRandom& random) {
  std::string title = kTitles[random.Next() % kTitles.size()];
  if (random.OneIn(3)) {
    title += " (" + std::to_string(random.Between(1, 120)) + ")";
  }
  return title;
}

// One broadcast day filled back to back, with the odd gap. The programme on air
// at midnight always spans it: neither a programme boundary nor a gap lands there.
std::vector<Programme> BroadcastDay(int channelId, int64_t day) {
  SeededRandom random(SeedFor(channelId, day));
  const int64_t begin = day * kSecondsPerDay + kBroadcastDayStart;
  const int64_t end = begin + kSecondsPerDay;
  const int64_t midnight = (day + 1) * kSecondsPerDay;

  std::vector<Programme> programmes;
  int64_t t = begin;
  while (t < end) {
    if (random.OneIn(25)) {
      const int64_t gap = random.Between(1, 4) * kSlot;
      const bool coversMidnight = t < midnight && t + gap >= midnight;
      // A gap ending exactly at midnight is refused too, since the next programme would start
      // there: from 23:50, a 10-minute gap is dropped. The second test leaves more than 15 minutes
      // before the day's end.
      if (!coversMidnight && t + gap + 3 * kSlot < end) {
        t += gap;
      }
    }
    int64_t length = PickLength(random);
    // Cutting the last programme at 06:00 lets the next broadcast day follow without overlap.
    if (t + length > end) {
      length = end - t;
    }
    if (t + length == midnight) {
      // A 60-minute programme from 23:00 grows to end at 00:05. One of 180 minutes from 21:00 is
      // already the longest, so it shrinks to end at 23:55 and the next one spans midnight.
      length += length < kLongest ? kSlot : -kSlot;
    }
    programmes.push_back({PickTitle(random), t, t + length});
    t += length;
  }
  return programmes;
}

}  // namespace

int64_t DayNumber(int64_t t) {
  // Rounds down for negative times too, where plain division would round towards zero: -1 gives
  // day -1, not day 0.
  return t >= 0 ? t / kSecondsPerDay : -((-t + kSecondsPerDay - 1) / kSecondsPerDay);
}

std::string DayCode(int64_t t) {
  const CivilDate date = CivilFromDays(DayNumber(t));
  char text[16];
  // 7 March 2024 becomes "070324". The century is dropped and ParseDayCode assumes 20xx, so only
  // years 2000 to 2099 survive the round trip.
  std::snprintf(text, sizeof text, "%02d%02d%02d", date.day, date.month, date.year % 100);
  return text;
}

std::optional<int64_t> ParseDayCode(const std::string& code) {
  if (code.size() != 6) {
    return std::nullopt;
  }
  for (char c : code) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
  }
  auto pair = [&code](size_t at) { return (code[at] - '0') * 10 + (code[at + 1] - '0'); };
  const CivilDate date{2000 + pair(4), pair(2), pair(0)};
  // The month is checked before DaysInMonth is asked about it. "310224" is refused because
  // February has no 31st.
  if (date.month < 1 || date.month > 12 || date.day < 1 ||
      date.day > DaysInMonth(date.year, date.month)) {
    return std::nullopt;
  }
  return DaysFromCivil(date);
}

std::vector<Programme> GuideForDate(int channelId, int64_t anyTimeInDate) {
  const int64_t day = DayNumber(anyTimeInDate);
  const int64_t from = day * kSecondsPerDay;
  const int64_t to = from + kSecondsPerDay;
  std::vector<Programme> result;
  // The hours before 06:00 belong to the previous broadcast day. Taking that one first keeps the
  // result in time order.
  for (int64_t broadcastDay : {day - 1, day}) {
    for (Programme& programme : BroadcastDay(channelId, broadcastDay)) {
      // Programmes crossing either midnight are kept with their full times, not clipped to the
      // date.
      if (programme.end > from && programme.start < to) {
        result.push_back(std::move(programme));
      }
    }
  }
  return result;
}

std::string ProgrammeDescription(const Programme& programme) {
  if (programme.end - programme.start < 30 * kMinute) {
    return "";
  }
  return "«" + programme.title + "» — podrobnosti, Einzelheiten, подробности.";
}

}  // namespace emulator
