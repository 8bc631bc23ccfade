// SPDX-License-Identifier: GPL-2.0-or-later
// Stream URL resolution: asked of the service on every call, never cached.
#include "DuneloTV.h"
#include "answer_readers.h"
#include "api_answer.h"
#include "service_messages.h"

std::string DuneloTV::GetUrl(std::int32_t channelId, CallFailure* failure) {
  const ApiAnswer answer =
      CallApiFunction(api::kGetUrl, {{"cid", std::to_string(channelId)}}, CallDeadline());
  // An answer of the wrong shape carries no URL, the same as one that does not parse.
  auto url = answer.parsed ? answers::ReadStreamUrl(answer.root) : std::nullopt;
  if (!url && !answer.reported) {
    Report(LogLevel::Error, messages::NoStreamUrl());
  }
  if (failure) {
    using Failure = HttpOutcome::Failure;
    const Failure transfer = answer.transfer.failure;
    if (url) {
      *failure = CallFailure::None;
    } else if (transfer == Failure::Cancelled) {
      *failure = CallFailure::Cancelled;
    } else if (transfer != Failure::None || answer.transfer.status >= 500) {
      *failure = CallFailure::NoAnswer;
    } else {
      *failure = CallFailure::NoUsableAnswer;
    }
  }
  return url.value_or(std::string());
}
