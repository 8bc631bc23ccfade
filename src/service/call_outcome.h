// SPDX-License-Identifier: GPL-2.0-or-later
// How a call's answer came back, judged in one place for every path that asks: the calls'
// log line for an answer that cannot be used, a login's outcome and the failure a stream URL
// or a day of guide reports.
#pragma once

#include <optional>
#include <string>

#include "DuneloTV.h"
#include "api_answer.h"
#include "service_log.h"
#include "service_messages.h"

enum class AnswerReach {
  Cancelled,   // the client is going away: nobody waits for the answer
  Unanswered,  // no complete answer came, or a server error (HTTP 500 and up): later, perhaps
  Unreadable,  // an answer below 500 that is not JSON: empty, or a proxy's or portal's page
  Readable,    // JSON, whatever it holds
};

AnswerReach ReachOf(const ApiAnswer& answer);

// The cause the log is told for an answer that cannot be used: a failed transfer, an HTTP
// status, a text that is not JSON, the service's refusal (for a function that logs its
// refusals). None for a usable answer, and for a cancelled one, of which nothing is told.
// `host` and `limits` name where the call went and the bound that ended it; the words of the
// service and of libcurl are sanitised by `log`.
std::optional<messages::Cause> UnusableAnswerCause(const ApiFunction& function,
                                                   const ApiAnswer& answer, const std::string& host,
                                                   const HttpLimits& limits, const ServiceLog& log);

// Why a call whose answer gave nothing to use failed, as a front-end is told.
CallFailure CallFailureOf(AnswerReach reach);

// How a login that gave no session ended. A missing setting comes before what the service
// made of the empty text; a cancelled login before anything.
LoginResult::Outcome FailedLoginOutcome(AnswerReach reach, bool accountComplete);
