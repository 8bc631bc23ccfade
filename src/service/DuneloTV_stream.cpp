// SPDX-License-Identifier: GPL-2.0-or-later
// Stream URL resolution: asked of the service on every call, never cached.
#include "DuneloTV.h"
#include "answer_readers.h"
#include "call_outcome.h"
#include "dunelo_parts.h"

std::string DuneloTV::GetUrl(std::int32_t channelId, CallFailure* failure) {
  const ApiAnswer answer = m->calls.CallApiFunction(
      api::kGetUrl, {{"cid", std::to_string(channelId)}}, m->calls.CallDeadline());
  // An answer of the wrong shape carries no URL, the same as one that does not parse.
  auto url = answer.parsed ? answers::ReadStreamUrl(answer.root) : std::nullopt;
  if (!url && !answer.reported) m->calls.Report(LogLevel::Error, messages::NoStreamUrl());
  if (failure) *failure = url ? CallFailure::None : CallFailureOf(ReachOf(answer));
  return url.value_or(std::string());
}
