// SPDX-License-Identifier: GPL-2.0-or-later
#include "guide_window.h"

#include <algorithm>

namespace pvrhost {

// Selects the programmes that touch a half-open window of time: one ending exactly at its start or
// starting exactly at its end is outside. GuideOverlapping asks the session for a wider window,
// then has KeepOverlapping cut the answer back and sort it.
bool Overlaps(const Programme& programme, time_t from, time_t to) {
  return programme.end > from && programme.start < to;
}

void KeepOverlapping(std::vector<Programme>& programmes, time_t from, time_t to) {
  programmes.erase(std::remove_if(programmes.begin(), programmes.end(),
                                  [&](const Programme& p) { return !Overlaps(p, from, to); }),
                   programmes.end());
  // Stable, so programmes with the same start keep the order the add-on gave them.
  std::stable_sort(programmes.begin(), programmes.end(),
                   [](const Programme& a, const Programme& b) { return a.start < b.start; });
}

GuideAnswer GuideOverlapping(AddonSession& session, const PVR_CHANNEL& channel, time_t from,
                             time_t to) {
  GuideAnswer answer = session.Guide(channel, from - kGuideFetchMargin, to + kGuideFetchMargin);
  // Only the programmes are changed; the rest of the answer reaches the caller as the session gave
  // it.
  KeepOverlapping(answer.programmes, from, to);
  return answer;
}

}  // namespace pvrhost
