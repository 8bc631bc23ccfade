// SPDX-License-Identifier: GPL-2.0-or-later
// Looking for secrets in what a program printed or told its host: the add-on loaded in this
// process here, and any host program run as a child, whose output is scanned the same way.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "emulator/service_emulator.h"

namespace hardening {

struct Secret {
  std::string what;  // "password", "session id", ... for the report
  std::string text;
};

struct Surface {
  std::string name;  // "stdout", "host log", ...
  std::string text;
};

// A password as it shows on the wire too: percent-encoded, as the add-on sends it (encoded here,
// not by the add-on's encoder).
std::vector<Secret> PasswordForms(const std::string& what, const std::string& password);

// The value of every cookie the service received, each once: the session ids it issued.
std::vector<Secret> SessionIds(const std::vector<emulator::RecordedRequest>& requests);

// One line for each secret found on a surface; empty when nothing leaked.
std::vector<std::string> Leaks(const std::vector<Secret>& secrets,
                               const std::vector<Surface>& surfaces);

// Runs f with file descriptor 1 sent to a temporary file; returns what was written.
std::string CaptureStdout(const std::function<void()>& f);

}  // namespace hardening
