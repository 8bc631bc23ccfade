// SPDX-License-Identifier: GPL-2.0-or-later
#include "user_messages.h"

#include <kodi/AddonBase.h>

namespace user_messages {
namespace {
// The ids of the texts in strings.po.
constexpr unsigned int kMissingSetting = 30010;
constexpr unsigned int kRefusedWithWords = 30011;
constexpr unsigned int kRefused = 30012;
constexpr unsigned int kUnreachable = 30013;
constexpr unsigned int kCannotPlayUnreachable = 30014;
constexpr unsigned int kCannotPlayNoStream = 30015;

// The service's words go in as they are: they never become a format.
std::string Filled(const std::string& text, const std::string& words) {
  // Only the first marker counts, and inserted words are not searched again. A translation without
  // the marker comes back unchanged, so the service's words are then left out.
  const std::size_t at = text.find("%s");
  if (at == std::string::npos) return text;
  // The 2 skips the marker itself: in "No: %s." it is found at 4, so the words "expired" give "No:
  // expired."
  return text.substr(0, at) + words + text.substr(at + 2);
}
}  // namespace

std::string ForState(SessionKeeper::State state, const std::string& serviceWords) {
  switch (state) {
    case SessionKeeper::State::MissingSetting:
      return kodi::addon::GetLocalizedString(kMissingSetting);
    case SessionKeeper::State::Refused:
      // Without words the other text would show a gap where its marker stood.
      if (serviceWords.empty()) return kodi::addon::GetLocalizedString(kRefused);
      return Filled(kodi::addon::GetLocalizedString(kRefusedWithWords), serviceWords);
    case SessionKeeper::State::Unreachable:
      return kodi::addon::GetLocalizedString(kUnreachable);
    // Named rather than left to a default, so that compilers can warn when a new state is not
    // handled.
    case SessionKeeper::State::Connecting:
    case SessionKeeper::State::Connected:
      break;
  }
  return "";
}

// No session state is looked up here: the caller passes what its own call found.
std::string CannotPlay(bool serviceReached) {
  return kodi::addon::GetLocalizedString(serviceReached ? kCannotPlayNoStream
                                                        : kCannotPlayUnreachable);
}

}  // namespace user_messages
