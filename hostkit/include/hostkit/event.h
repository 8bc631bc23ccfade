// SPDX-License-Identifier: GPL-2.0-or-later
// One thing an add-on told the host, in the order it arrived.
#pragma once

#include <string>

namespace hostkit {

struct Event {
  enum class Kind {
    AddonRegister,
    AddonUnregister,
    PvrRegister,
    PvrUnregister,
    Log,
    Notification,
    SettingRead,
    Marker
  };
  Kind kind;
  int level = 0;
  std::string text;              // log or notification message, setting name, marker text
  bool hadRegistration = false;  // unregister: whether a registration block came with it
};

}  // namespace hostkit
