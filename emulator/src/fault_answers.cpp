#include "fault_answers.h"

#include <httplib.h>

#include <memory>

#include "api_errors.h"
#include "api_json.h"

namespace emulator {
namespace {

constexpr size_t kOversizedBytes = 17 * 1024 * 1024;

Answer Plain(int status, std::string body, std::string contentType) {
  Answer answer;
  answer.status = status;
  answer.body = std::move(body);
  answer.contentType = std::move(contentType);
  return answer;
}

size_t WriteRedirect(const std::string& location, httplib::Response& response) {
  response.set_redirect(location, 302);
  response.set_content("<a href=\"" + location + "\">moved</a>", "text/html");
  return response.body.size();
}

size_t WriteHalfAndDrop(const Answer& answer, httplib::Response& response) {
  auto body = std::make_shared<std::string>(answer.body);
  response.status = answer.status;
  for (const auto& [name, value] : answer.headers) {
    response.set_header(name, value);
  }
  response.set_content_provider(
      body->size(), answer.contentType,
      [body](size_t, size_t, httplib::DataSink& sink) {
        sink.write(body->data(), body->size() / 2);
        return false;  // httplib closes the connection when the provider gives up
      });
  return body->size() / 2;
}

size_t WriteTrickle(const Answer& answer, const FaultContext& context,
                    httplib::Response& response) {
  if (answer.body.empty()) {
    return WriteAnswer(answer, response);
  }
  auto body = std::make_shared<std::string>(answer.body);
  const StopSignal* stop = context.stop;
  const auto interval = context.trickleInterval;
  response.status = answer.status;
  for (const auto& [name, value] : answer.headers) {
    response.set_header(name, value);
  }
  response.set_content_provider(
      body->size(), answer.contentType,
      [body, stop, interval](size_t offset, size_t, httplib::DataSink& sink) {
        if (!sink.write(body->data() + offset, 1)) {
          return false;
        }
        return offset + 1 >= body->size() || stop->SleepFor(interval);
      });
  return body->size();
}

}  // namespace

size_t WriteAnswer(const Answer& answer, httplib::Response& response) {
  response.status = answer.status;
  for (const auto& [name, value] : answer.headers) {
    response.set_header(name, value);
  }
  response.set_content(answer.body, answer.contentType);
  return answer.body.size();
}

size_t WriteFault(Fault fault, const FaultContext& context, httplib::Response& response) {
  switch (fault) {
    case Fault::Stall:
      if (context.stop->SleepFor(context.stallDuration)) {
        return WriteAnswer(context.normalAnswer(), response);
      }
      return WriteAnswer(Plain(503, "shutting down", "text/plain"), response);
    case Fault::CloseMidAnswer:
      return WriteHalfAndDrop(context.normalAnswer(), response);
    case Fault::Trickle:
      return WriteTrickle(context.normalAnswer(), context, response);
    case Fault::Garbage:
      return WriteAnswer(
          Plain(200, "<html><body>Proxy error: upstream said \x01\x02 nothing useful", "text/html"),
          response);
    case Fault::EmptyBody:
      return WriteAnswer(Plain(200, "", "application/json"), response);
    case Fault::Http500:
      return WriteAnswer(
          Plain(500, ErrorBody(500, "Internal server error"), "application/json"), response);
    case Fault::Redirect:
      return WriteRedirect(context.redirectTarget, response);
    case Fault::RedirectLoop:
      return WriteRedirect(context.requestUrl, response);
    case Fault::Oversized:
      return WriteAnswer(Plain(200, PaddedBody(kOversizedBytes), "application/json"), response);
    case Fault::SessionExpired:
      return WriteAnswer(
          Plain(200, ErrorBody(kErrorSessionExpired, "Session expired"), "application/json"),
          response);
  }
  return 0;
}

}  // namespace emulator
