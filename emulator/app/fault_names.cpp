// SPDX-License-Identifier: GPL-2.0-or-later
#include "fault_names.h"

#include <utility>

namespace emulator_app {
namespace {

using emulator::Fault;

// Ties the command line's spellings to the Fault values. One table serves both the lookup and the
// usage text, so a new row reaches both, and a Fault without a row can't be found by name. The
// rows follow the order of the enum, and the printed list keeps it.
const std::pair<const char*, Fault> kNames[] = {
    {"stall", Fault::Stall},
    {"close-mid-answer", Fault::CloseMidAnswer},
    {"trickle", Fault::Trickle},
    {"garbage", Fault::Garbage},
    {"empty-body", Fault::EmptyBody},
    {"http-500", Fault::Http500},
    {"redirect", Fault::Redirect},
    {"redirect-loop", Fault::RedirectLoop},
    {"oversized", Fault::Oversized},
    {"session-expired", Fault::SessionExpired},
    {"header-flood", Fault::HeaderFlood},
    {"trailer-flood", Fault::TrailerFlood},
    {"spread-trickle", Fault::SpreadTrickle},
    {"oversized-chunked", Fault::OversizedChunked},
    {"redirect-other-port", Fault::RedirectOtherPort},
    {"redirect-https", Fault::RedirectHttps},
    {"redirect-host-case", Fault::RedirectHostCase},
    {"header-lines-apart", Fault::HeaderLinesApart},
};

}  // namespace

// The match is exact and case-sensitive: "Stall", "stal" and an empty name all give nullopt.
std::optional<Fault> FaultNamed(const std::string& name) {
  for (const auto& [known, fault] : kNames) {
    if (name == known) {
      return fault;
    }
  }
  return std::nullopt;
}

std::string FaultNames() {
  std::string names;
  for (const auto& entry : kNames) {
    // The separator goes before each name but the first, so the list never ends in a comma.
    names += (names.empty() ? "" : ", ") + std::string(entry.first);
  }
  return names;
}

}  // namespace emulator_app
