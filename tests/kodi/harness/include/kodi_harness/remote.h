// SPDX-License-Identifier: GPL-2.0-or-later
// What a person's remote does, through JSON-RPC: the keys (Input.*), typing into Kodi's
// keyboard, and reading where the focus is (the window, the focused control's label), so that
// a test walks Kodi's own dialogs as a person does. Every wait is bounded.
#pragma once

#include <chrono>
#include <string>

#include "kodi_harness/kodi_session.h"

namespace kodi_harness {

struct GuiFocus {
  int windowId = -1;
  std::string window;   // Kodi's name for it, e.g. "DialogAddonInfo.xml"
  std::string control;  // the focused control's label
};

class Remote {
 public:
  explicit Remote(KodiSession& kodi) : kodi_(kodi) {}

  // "Up", "Down", "Left", "Right", "Select", "Back", "Home", ...: Input.<key>.
  void Press(const std::string& key);
  // Into the keyboard dialog that is open; `done` closes it as its OK does.
  void SendText(const std::string& text, bool done = true);
  void ActivateWindow(const std::string& window, const std::string& parameter = "");

  GuiFocus Focus();

  // Until the current window's id is `windowId`.
  bool WaitForWindowId(int windowId, std::chrono::milliseconds timeout);
  // Presses `key` until the focused control's label is `label`, at most `presses` times, each
  // press followed by a bounded wait for the focus to move.
  bool MoveFocusTo(const std::string& label, const std::string& key, int presses = 12);

 private:
  KodiSession& kodi_;
};

}  // namespace kodi_harness
