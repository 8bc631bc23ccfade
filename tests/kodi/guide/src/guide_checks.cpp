// SPDX-License-Identifier: GPL-2.0-or-later
#include "kodi_guide/guide_checks.h"

#include <map>
#include <set>
#include <thread>

namespace kodi_test {
namespace {

std::string Describe(const std::string& title, const std::string& start, const std::string& end) {
  return start + " - " + end + " \"" + title + "\"";
}

}  // namespace

std::vector<std::string> GuideDifferences(const std::vector<kodi_harness::KodiBroadcast>& shown,
                                          const GuideExpectation& expected) {
  // The pointers refer into expected.allowed, which outlives this map. Start texts serve as keys
  // because a broadcast carries its times as text.
  std::map<std::string, const emulator::Programme*> allowed;  // by start text
  for (const emulator::Programme& p : expected.allowed)
    allowed[kodi_harness::UtcText(p.start)] = &p;
  std::vector<std::string> out;
  std::set<std::string> seen;
  for (const kodi_harness::KodiBroadcast& b : shown) {
    const std::string what = Describe(b.title, b.start, b.end);
    // The start is recorded before title and end are compared, so a broadcast with a wrong title
    // is reported as differing and not also as missing below. A second one with the same start
    // counts as a repeat, whatever its title.
    if (!seen.insert(b.start).second) {
      out.push_back("shown twice: " + what);
      continue;
    }
    const auto found = allowed.find(b.start);
    if (found == allowed.end()) {
      out.push_back("not in the window's guide: " + what);
      continue;
    }
    const emulator::Programme& p = *found->second;
    if (b.title != p.title || b.end != kodi_harness::UtcText(p.end)) {
      out.push_back(
          what + ", expected " +
          Describe(p.title, kodi_harness::UtcText(p.start), kodi_harness::UtcText(p.end)));
    }
  }
  for (const emulator::Programme& p : expected.required) {
    if (seen.count(kodi_harness::UtcText(p.start)) == 0) {
      out.push_back("missing: " + Describe(p.title, kodi_harness::UtcText(p.start),
                                           kodi_harness::UtcText(p.end)));
    }
  }
  return out;
}

// Each round fetches the broadcasts afresh and replaces the earlier differences. The deadline is
// checked only after judging, so even a zero timeout gives one full attempt, and a slow call can
// run past the timeout.
std::vector<std::string> WaitForGuide(kodi_harness::KodiSession& kodi, int kodiChannelId,
                                      const GuideJudge& judge, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    std::vector<std::string> differences;
    try {
      differences = judge(kodi_harness::GetBroadcasts(kodi, kodiChannelId));
    } catch (const kodi_harness::JsonRpcError& e) {
      // An error answer becomes a difference, so polling goes on while the PVR manager is still
      // starting; if it lasts until the deadline, the caller gets this text. Other exceptions pass
      // through.
      differences = {std::string("Kodi could not say: ") + e.what()};
    }
    if (differences.empty() || std::chrono::steady_clock::now() >= deadline) {
      return differences;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
}

}  // namespace kodi_test
