#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include "emulator/service_emulator.h"
#include "stop_signal.h"

namespace httplib {
struct Response;
}

namespace emulator {

// Both return the body bytes the client is sent (before any content coding it asks for).
std::size_t WriteAnswer(const Answer& answer, httplib::Response& response);

struct FaultContext {
  const StopSignal* stop = nullptr;  // outlives every request, as the server is stopped first
  std::chrono::milliseconds stallDuration{0};
  std::chrono::milliseconds trickleInterval{0};
  std::string redirectTarget;
  std::string requestUrl;                // absolute URL of this request
  std::function<Answer()> normalAnswer;  // what the service would have said
};

// Fills `response` so that the client sees `fault`. RedirectLoop only points
// back at the request; keeping the URL looping is the caller's business.
std::size_t WriteFault(Fault fault, const FaultContext& context, httplib::Response& response);

}  // namespace emulator
