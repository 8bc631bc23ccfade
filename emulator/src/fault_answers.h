// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include "emulator/service_emulator.h"
#include "fault_plan.h"
#include "stop_signal.h"

namespace httplib {
struct Response;
}

namespace emulator {

// Both return the body bytes the client is sent (before any content coding it asks for).
std::size_t WriteAnswer(const Answer& answer, httplib::Response& response);

struct FaultContext {
  const StopSignal* stop = nullptr;  // outlives every request, as the server is stopped first
  FaultSettings settings;
  std::string requestUrl;                         // absolute URL of this request
  std::function<Answer()> normalAnswer;           // what the service would have said
  std::chrono::steady_clock::time_point arrival;  // when the request came in
  // The two ends of the request's connection, for the faults written on it directly.
  int localPort = -1;
  std::string peerAddress;
  int peerPort = -1;
};

// Fills `response` so that the client sees `fault`. RedirectLoop only points
// back at the request; keeping the URL looping is the caller's business.
std::size_t WriteFault(Fault fault, const FaultContext& context, httplib::Response& response);

}  // namespace emulator
