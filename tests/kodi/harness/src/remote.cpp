// SPDX-License-Identifier: GPL-2.0-or-later
#include "kodi_harness/remote.h"

namespace kodi_harness {
namespace {
using namespace std::chrono_literals;

// Whether a focused control's label is `label`: a button's shows its second label after it, as
// "Configure ( )".
bool Labelled(const std::string& shown, const std::string& label) {
  // rfind from position 0 is a prefix test. The " (" keeps "Configure" from matching a longer
  // label such as "Configure all".
  return shown == label || shown.rfind(label + " (", 0) == 0;
}
}  // namespace

void Remote::Press(const std::string& key) { kodi_.Call("Input." + key); }

void Remote::SendText(const std::string& text, bool done) {
  Json::Value params;
  params["text"] = text;
  params["done"] = done;
  kodi_.Call("Input.SendText", params);
}

void Remote::ActivateWindow(const std::string& window, const std::string& parameter) {
  Json::Value params;
  params["window"] = window;
  if (!parameter.empty()) params["parameters"].append(parameter);
  kodi_.Call("GUI.ActivateWindow", params);
}

GuiFocus Remote::Focus() {
  Json::Value params;
  params["properties"].append("currentwindow");
  params["properties"].append("currentcontrol");
  const Json::Value answer = kodi_.Call("GUI.GetProperties", params);
  GuiFocus focus;
  // JsonCpp reads an absent member as null, which gives 0 here and empty text below, so an answer
  // without these members does not throw.
  focus.windowId = answer["currentwindow"]["id"].asInt();
  focus.window = answer["currentwindow"]["label"].asString();
  focus.control = answer["currentcontrol"]["label"].asString();
  return focus;
}

bool Remote::WaitForWindowId(int windowId, std::chrono::milliseconds timeout) {
  return kodi_.WaitUntil([&] { return Focus().windowId == windowId; }, timeout, 50ms);
}

bool Remote::MoveFocusTo(const std::string& label, const std::string& key, int presses) {
  // The label is checked before the count, so the last press is still followed by a look: 12
  // presses allow 13 looks, and 0 presses only test the current focus.
  for (int i = 0;; ++i) {
    const std::string before = Focus().control;
    if (Labelled(before, label)) return true;
    if (i == presses) return false;
    Press(key);
    // Kodi moves the focus on its GUI thread, after the answer.
    kodi_.WaitUntil([&] { return Focus().control != before; }, 2s, 20ms);
  }
}

}  // namespace kodi_harness
