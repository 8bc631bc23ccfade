// SPDX-License-Identifier: GPL-2.0-or-later
#include "service_figures.h"

#include <algorithm>
#include <map>

namespace bench {

// Compares names exactly, and returns 0 when no recorded request was for this function.
std::size_t LargestAnswer(const emulator::ServiceEmulator& service, const std::string& function) {
  std::size_t largest = 0;
  for (const emulator::RecordedRequest& request : service.Requests()) {
    if (request.function == function) {
      largest = std::max(largest, request.answerBytes);
    }
  }
  return largest;
}

// Repeats count again: two requests answered with 300 bytes each add 600.
std::size_t AllAnswers(const emulator::ServiceEmulator& service, const std::string& function) {
  std::size_t total = 0;
  for (const emulator::RecordedRequest& request : service.Requests()) {
    if (request.function == function) {
      total += request.answerBytes;
    }
  }
  return total;
}

std::size_t LargestAnswerTotal(const emulator::ServiceEmulator& service,
                               const std::string& function, const std::string& parameter) {
  std::map<std::string, std::size_t> totals;
  std::size_t largest = 0;
  for (const emulator::RecordedRequest& request : service.Requests()) {
    // Looked up once for both tests below; a request that lacks the parameter is left out of every
    // total.
    const auto value = request.params.find(parameter);
    if (request.function != function || value == request.params.end()) {
      continue;
    }
    // The += yields the value's new running total, so one pass finds the maximum, and a value seen
    // for the first time starts from 0. Answers of 300 for "1", 200 for "2" and 150 for "1" give
    // totals of 300, 200 and 450, so 450 is returned.
    largest = std::max(largest, totals[value->second] += request.answerBytes);
  }
  return largest;
}

LineupShape ShapeOf(const emulator::Lineup& lineup) {
  LineupShape shape;
  shape.channels = static_cast<int>(emulator::DistinctChannels(lineup).size());
  shape.groups = static_cast<int>(lineup.groups.size());
  return shape;
}

}  // namespace bench
