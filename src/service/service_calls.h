// SPDX-License-Identifier: GPL-2.0-or-later
// The one way to the service: each request with the session's cookies, its answer read
// (whole, or a list member in pieces), what keeps it from being used told to the log once,
// and on a lost session one new login and one retry.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "DuneloTV.h"
#include "api_answer.h"
#include "http_transport.h"
#include "request_text.h"
#include "service_messages.h"

class ServiceSession;

class ServiceCalls {
 public:
  ServiceCalls(const DuneloOptions& options, ServiceLog& log, ServiceSession& session);

  // `piecesOf`: the list member to set apart, to be parsed an element at a time; empty for
  // none. `cancellable`: false only for the logout, which must go out after a cancellation.
  ApiAnswer CallApiFunction(const ApiFunction& function, const ParameterMap& parameters,
                            Deadline deadline, std::string_view piecesOf = {},
                            bool cancellable = true);

  // When a call that begins now must be over, whatever it asks.
  Deadline CallDeadline() const { return std::chrono::steady_clock::now() + m_callBudget; }
  void Report(LogLevel level, const messages::Cause& cause);
  ServiceLog& Log() { return m_log; }

  void Cancel() { m_transport.CancelAll(); }
  bool Cancelled() const { return m_transport.Cancelled(); }

 private:
  // One request and its answer, parsed whole or in pieces.
  ApiAnswer SendHttpRequest(const ApiFunction& function, const std::string& url,
                            const ParameterMap& cookies, Deadline deadline,
                            std::string_view piecesOf, bool cancellable);
  // Tells what keeps an answer from being used, and marks it told.
  void ReportUnusableAnswer(const ApiFunction& function, ApiAnswer& answer);

  const std::string m_apiBaseUrl;
  const std::chrono::milliseconds m_callBudget;
  ServiceLog& m_log;
  ServiceSession& m_session;
  HttpTransport m_transport;
};
