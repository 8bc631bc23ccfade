// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

namespace emulator {

struct CivilDate {
  int year;
  int month;  // 1..12
  int day;    // 1..31
};

// Proleptic Gregorian calendar, day 0 = 1970-01-01.
int64_t DaysFromCivil(CivilDate date);
CivilDate CivilFromDays(int64_t days);
int DaysInMonth(int year, int month);

}  // namespace emulator
