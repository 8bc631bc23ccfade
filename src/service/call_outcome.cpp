// SPDX-License-Identifier: GPL-2.0-or-later
#include "call_outcome.h"

#include "answer_readers.h"

// Sorts a finished call into one of four reaches, from which the log's cause, the reported failure
// and a login's outcome are picked. ReachOf looks at the transfer before the parse, so a 503 with
// a JSON body is Unanswered, while a 404 with one is Readable. UnusableAnswerCause works out the
// reach itself; the other two functions take it from their caller. Nothing here keeps state
// between calls.
AnswerReach ReachOf(const ApiAnswer& answer) {
  using Failure = HttpOutcome::Failure;
  const HttpOutcome& transfer = answer.transfer;
  if (transfer.failure == Failure::Cancelled) return AnswerReach::Cancelled;
  if (transfer.failure != Failure::None || transfer.status >= 500) return AnswerReach::Unanswered;
  if (!answer.parsed) return AnswerReach::Unreadable;
  return AnswerReach::Readable;
}

std::optional<messages::Cause> UnusableAnswerCause(const ApiFunction& function,
                                                   const ApiAnswer& answer, const std::string& host,
                                                   const HttpLimits& limits,
                                                   const ServiceLog& log) {
  const std::string name = function.name;
  const HttpOutcome& transfer = answer.transfer;
  switch (ReachOf(answer)) {
    case AnswerReach::Cancelled:
      return std::nullopt;
    case AnswerReach::Unanswered:
      // A transfer can break after its status came, so the failure is told first; without one, the
      // status here is 500 or more.
      if (transfer.failure != HttpOutcome::Failure::None)
        return messages::TransferFailure(name, host, limits, transfer,
                                         log.Sanitise(transfer.error));
      return messages::HttpStatus(name, transfer.status);
    case AnswerReach::Unreadable:
      if (transfer.status != 200) return messages::HttpStatus(name, transfer.status);
      return answer.text.empty() ? messages::EmptyAnswer(name) : messages::NotJson(name);
    case AnswerReach::Readable:
      // Readable says nothing of the status: a 404 with a JSON body is told by its status, and
      // that body is not searched for a refusal.
      if (transfer.status != 200) return messages::HttpStatus(name, transfer.status);
      if (!function.logsRefusal) return std::nullopt;
      if (const auto refusal = answers::ReadRefusal(answer.root))
        return messages::Refused(name, refusal->code, log.Sanitise(refusal->message));
      return std::nullopt;
  }
  return std::nullopt;
}

CallFailure CallFailureOf(AnswerReach reach) {
  switch (reach) {
    case AnswerReach::Cancelled:
      return CallFailure::Cancelled;
    case AnswerReach::Unanswered:
      return CallFailure::NoAnswer;
    case AnswerReach::Unreadable:
    case AnswerReach::Readable:
      break;
  }
  return CallFailure::NoUsableAnswer;
}

// An Unreadable answer gives Unanswered, as a proxy's page says nothing about the account; only
// JSON counts as a refusal.
LoginResult::Outcome FailedLoginOutcome(AnswerReach reach, bool accountComplete) {
  using Outcome = LoginResult::Outcome;
  if (reach == AnswerReach::Cancelled) return Outcome::Cancelled;
  if (!accountComplete) return Outcome::MissingSetting;
  // The service may be back later, while a refusal stands until the account's settings change.
  return reach == AnswerReach::Readable ? Outcome::Refused : Outcome::Unanswered;
}
