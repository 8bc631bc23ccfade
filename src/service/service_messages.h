// SPDX-License-Identifier: GPL-2.0-or-later
// The client's log texts: what went wrong, in words a user or a maintainer can act on.
// Each cause has a key, so that a repeat can be told from a new cause.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "http_types.h"

namespace messages {

struct Cause {
  std::string key;
  std::string text;
};

// One request's debug line: function, HTTP status, bytes and time; no URL, no query.
std::string RequestLine(const std::string& function, const HttpOutcome& transfer);

Cause TransferFailure(const std::string& function, const std::string& host,
                      const HttpLimits& limits, const HttpOutcome& transfer,
                      const std::string& curlText);
Cause HttpStatus(const std::string& function, long status);
Cause EmptyAnswer(const std::string& function);
Cause NotJson(const std::string& function);
Cause Refused(const std::string& function, std::int32_t code, const std::string& message);

// `setting`: "login" or "password".
Cause MissingSetting(const std::string& setting);
Cause NoSession();
Cause SessionLost(bool loggedInAgain);
Cause SessionStaysLost(const std::string& function);

Cause NoChannels();
// A list cut at its bound: what it was, and how many of its records were kept.
Cause ListCut(const std::string& function, const std::string& what, std::size_t kept);
// The same for a list cut at a number of bytes, a whole number of MiB.
Cause ListTooLarge(const std::string& function, const std::string& what, std::size_t keptBytes);
// A list cut because the calls of the whole process hold all the memory they may share.
Cause BudgetCut(const std::string& function, const std::string& what, std::size_t budgetBytes);
Cause NoGuide();
Cause NoStreamUrl();

}  // namespace messages
