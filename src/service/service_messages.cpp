// SPDX-License-Identifier: GPL-2.0-or-later
#include "service_messages.h"

#include "service_endpoints.h"

namespace messages {
namespace {
using Failure = HttpOutcome::Failure;

// What a request was for, as a user would name it.
std::string What(const std::string& function) {
  // Known names read as plain words, so "epg" becomes "the guide"; a name outside the table is
  // shown in quotes as it stands.
  if (const ApiFunction* known = api::Find(function)) return known->what;
  return "\"" + function + "\"";
}

// The key holds only the kind and the function, as in "unreachable:epg". Figures that change from
// one time to the next stay in the text, so that the log limiter still sees a repeat.
Cause Of(const std::string& kind, const std::string& function, std::string text) {
  return Cause{kind + ":" + function, std::move(text)};
}
}  // namespace

std::string RequestLine(const std::string& function, const HttpOutcome& transfer) {
  std::string line = function + ": ";
  // Status 0 stands for no HTTP response at all. A full line reads "epg: HTTP 200, 5120 bytes in
  // 340 ms".
  line +=
      transfer.status != 0 ? "HTTP " + std::to_string(transfer.status) : std::string("no answer");
  line += ", " + std::to_string(transfer.bytes) + " bytes in " +
          std::to_string(transfer.elapsedMs) + " ms";
  return line;
}

Cause TransferFailure(const std::string& function, const std::string& host,
                      const HttpLimits& limits, const HttpOutcome& transfer,
                      const std::string& curlText) {
  const std::string what = What(function);
  switch (transfer.failure) {
    case Failure::Unreachable:
      return Of("unreachable", function,
                "Cannot reach the service at " + host + " for " + what + ": " + curlText +
                    " (after " + std::to_string(transfer.elapsedMs) + " ms)");
    case Failure::Stalled:
      return Of("stalled", function,
                "The service stopped answering " + what + ": nothing arrived for " +
                    std::to_string(limits.stallTimeoutS) + " s");
    case Failure::TookTooLong:
      return Of("too-long", function,
                "The service's answer to " + what + " took longer than " +
                    std::to_string(limits.totalTimeoutS) + " s and was dropped");
    case Failure::OutOfTime:
      return Of("out-of-time", function,
                "The service took too long over " + what + ": the time for the call ran out");
    case Failure::TooLarge:
      return Of("too-large", function,
                "The service's answer to " + what + " was too large and was dropped");
    case Failure::CutShort:
      return Of("cut-short", function,
                "The service's answer to " + what + " was cut short: " + curlText);
    case Failure::TooManyRedirects:
      return Of("redirects", function,
                "The service's redirects for " + what + " were not followed: " + curlText);
    case Failure::Setup:
      return Of("no-handle", function, "Could not set up the request for " + what);
    case Failure::Cancelled:  // never told: nobody waits for a cancelled call's answer
    case Failure::None:
    case Failure::Other:
      break;
  }
  return Of("transfer", function, "The request for " + what + " failed: " + curlText);
}

// The status is not part of the key: a 502 soon after a 500 for the same function counts as a
// repeat and is left out by the limiter.
Cause HttpStatus(const std::string& function, long status) {
  return Of(
      "status", function,
      "The service answered " + What(function) + " with HTTP status " + std::to_string(status));
}

Cause EmptyAnswer(const std::string& function) {
  return Of("empty", function, "The service's answer to " + What(function) + " was empty");
}

Cause NotJson(const std::string& function) {
  return Of("not-json", function, "The service's answer to " + What(function) + " is not JSON");
}

// As with HttpStatus, the error code appears in the text only, so two different refusals of one
// function share a key. The message is the service's own wording and needs sanitising before it
// gets here.
Cause Refused(const std::string& function, std::int32_t code, const std::string& message) {
  return Of("refused", function,
            "The service refused " + What(function) + ": " +
                (message.empty() ? std::string("no reason given") : message) + " (error code " +
                std::to_string(code) + ")");
}

// The setting takes the function's place in the key, so a missing login and a missing password are
// reported separately.
Cause MissingSetting(const std::string& setting) {
  return Of("missing-setting", setting,
            "The login failed: no " + setting +
                " is set in the add-on's settings; enter your Dunelo.TV login and password there");
}

Cause NoSession() {
  return Of("no-session", api::kLogin.name, "The service's answer to the login holds no session");
}

// Two kinds of key, so that a failed new login is still written when a successful one was reported
// moments before. The function part is empty because the session belongs to no single call.
Cause SessionLost(bool loggedInAgain) {
  return loggedInAgain
             ? Of("session-lost", "", "The session was lost; logged in again")
             : Of("session-lost-login-failed", "", "The session was lost and the new login failed");
}

Cause SessionStaysLost(const std::string& function) {
  return Of(
      "session-stays-lost", function,
      "The service still reports a lost session for " + What(function) + " after a new login");
}

Cause NoChannels() {
  return Of("no-channels", api::kChannelList.name, "The service's channel list holds no channels");
}

// The list's name is part of the key as well as the function, so two lists cut in the same answer
// are both reported.
Cause ListCut(const std::string& function, const std::string& what, std::size_t kept) {
  return Of("cut:" + what, function,
            "The service's " + what + " holds more than " + std::to_string(kept) +
                " entries; the rest are left out");
}

// The shift divides by 1048576 and drops the remainder: 4194304 bytes print as 4, but 1.5 MiB
// would print as 1, hence the need for a whole number of MiB.
Cause ListTooLarge(const std::string& function, const std::string& what, std::size_t keptBytes) {
  return Of("too-large:" + what, function,
            "The service's " + what + " holds more than " + std::to_string(keptBytes >> 20) +
                " MiB of entries; the rest are left out");
}

Cause BudgetCut(const std::string& function, const std::string& what, std::size_t budgetBytes) {
  return Of("budget:" + what, function,
            "The add-on's calls at once hold the " + std::to_string(budgetBytes >> 20) +
                " MiB they may share; the " + what + " is cut where it is");
}

Cause NoGuide() {
  return Of("no-guide", api::kEpg.name, "The service's answer to the guide holds no guide entries");
}

Cause NoStreamUrl() {
  return Of("no-url", api::kGetUrl.name, "The service's answer to the stream URL holds no URL");
}

}  // namespace messages
