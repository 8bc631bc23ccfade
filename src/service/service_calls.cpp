// SPDX-License-Identifier: GPL-2.0-or-later
#include "service_calls.h"

#include "answer_pieces.h"
#include "answer_readers.h"
#include "call_outcome.h"
#include "json_reader.h"
#include "service_session.h"

ServiceCalls::ServiceCalls(const DuneloOptions& options, ServiceLog& log, ServiceSession& session)
    : m_apiBaseUrl(options.apiBaseUrl),
      m_callBudget(options.callBudget),
      m_log(log),
      m_session(session),
      m_transport(options.limits) {}

ApiAnswer ServiceCalls::SendHttpRequest(const ApiFunction& function, const std::string& url,
                                        const ParameterMap& cookies, Deadline deadline,
                                        std::string_view piecesOf, bool cancellable) {
  ApiAnswer answer;
  HttpRequest request;
  request.url = url;
  request.cookieHeader = CookieHeaderText(cookies);
  request.maxBytes = function.maxAnswerBytes;
  request.deadline = deadline;
  request.cancellable = cancellable;
  answer.transfer = m_transport.Get(request, &answer.text);
  m_log.Debug(messages::RequestLine(function.name, answer.transfer));
  if (!piecesOf.empty() &&
      answers::ParseAnswerOutline(answer.text, piecesOf, answer.root, answer.pieces)) {
    answer.parsed = answer.inPieces = true;
    return answer;
  }
  answer.root = Json::Value();
  answer.pieces.clear();
  if (json::HoldsTooManyValues(answer.text)) {
    // Read whole it would take many times the size bound; so it counts as too large.
    answer.transfer.failure = HttpOutcome::Failure::TooLarge;
    answer.text.clear();
    return answer;
  }
  answer.parsed = json::Parse(answer.text, answer.root);
  return answer;
}

void ServiceCalls::Report(LogLevel level, const messages::Cause& cause) {
  m_log.Report(level, cause.key, cause.text);
}

void ServiceCalls::ReportUnusableAnswer(const ApiFunction& function, ApiAnswer& answer) {
  // Nobody waits for a cancelled answer: nothing is told of it, now or by the caller.
  if (ReachOf(answer) == AnswerReach::Cancelled) {
    answer.reported = true;
    return;
  }
  const auto cause =
      UnusableAnswerCause(function, answer, HostOf(m_apiBaseUrl), m_transport.Limits(), m_log);
  if (!cause) return;
  Report(LogLevel::Error, *cause);
  answer.reported = true;
}

ApiAnswer ServiceCalls::CallApiFunction(const ApiFunction& function, const ParameterMap& parameters,
                                        Deadline deadline, std::string_view piecesOf,
                                        bool cancellable) {
  const std::string url = m_apiBaseUrl + function.name + BuildQuery(parameters);
  std::uint64_t loginsSeen = 0;
  ApiAnswer first = SendHttpRequest(function, url, m_session.Cookies(&loginsSeen), deadline,
                                    piecesOf, cancellable);
  if (!first.parsed || !function.reloginOnLostSession || !answers::IsSessionLost(first.root)) {
    ReportUnusableAnswer(function, first);
    return first;
  }

  const bool loggedIn = m_session.Relogin(*this, loginsSeen, deadline, cancellable);
  // The retry's answer is handed on whatever it holds: a second code 11 starts no re-login.
  ApiAnswer retry =
      SendHttpRequest(function, url, m_session.Cookies(nullptr), deadline, piecesOf, cancellable);
  if (retry.parsed && answers::IsSessionLost(retry.root)) {
    Report(LogLevel::Error, messages::SessionStaysLost(function.name));
    retry.reported = true;
    return retry;
  }
  Report(loggedIn ? LogLevel::Notice : LogLevel::Error, messages::SessionLost(loggedIn));
  ReportUnusableAnswer(function, retry);
  return retry;
}
