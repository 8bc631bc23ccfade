// SPDX-License-Identifier: GPL-2.0-or-later
#include "fault_answers.h"

#include <httplib.h>

#include <algorithm>
#include <memory>

#include "api_errors.h"
#include "api_json.h"
#include "raw_connection.h"
#include "raw_faults.h"
#include "redirect_urls.h"

namespace emulator {
namespace {

// Answers a request with a chosen fault. WriteFault picks one of three routes: fill in the httplib
// response at once, install a content provider that httplib calls later for the body, or write on
// the client's connection directly. The normal answer is formed through the context's
// normalAnswer, and only for the faults that send it. The size_t returned counts body bytes and is
// fixed before a provider has sent anything.
constexpr size_t kOversizedBytes = 17 * 1024 * 1024;
// The 17 MiB body goes out in 272 chunks of this size, with a look at the stop signal before each.
constexpr size_t kChunkBytes = 64 * 1024;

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

// The whole size is announced as Content-Length but only half is written: of 101 bytes the client
// gets 50. The count returned is that half, rounded down in the same way.
size_t WriteHalfAndDrop(const Answer& answer, httplib::Response& response) {
  auto body = std::make_shared<std::string>(answer.body);
  response.status = answer.status;
  for (const auto& [name, value] : answer.headers) {
    response.set_header(name, value);
  }
  response.set_content_provider(
      body->size(), answer.contentType, [body](size_t, size_t, httplib::DataSink& sink) {
        sink.write(body->data(), body->size() / 2);
        return false;  // httplib closes the connection when the provider gives up
      });
  return body->size() / 2;
}

size_t WriteTrickle(const Answer& answer, const FaultContext& context,
                    httplib::Response& response) {
  // With no body there is no byte to send at offset 0, so the answer goes out plainly.
  if (answer.body.empty()) {
    return WriteAnswer(answer, response);
  }
  // The provider runs after this function has returned, so it shares ownership of the body and
  // copies the interval. The stop signal is held by bare pointer and must outlive the answer.
  auto body = std::make_shared<std::string>(answer.body);
  const StopSignal* stop = context.stop;
  const auto interval = context.settings.trickleInterval;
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
        // No wait follows the last byte: 3 bytes take two intervals. A sleep cut short by the stop
        // signal returns false, which ends the answer early.
        return offset + 1 >= body->size() || stop->SleepFor(interval);
      });
  return body->size();
}

size_t WriteChunked(const Answer& answer, const StopSignal* stop, httplib::Response& response) {
  auto body = std::make_shared<std::string>(answer.body);
  response.status = answer.status;
  for (const auto& [name, value] : answer.headers) {
    response.set_header(name, value);
  }
  response.set_chunked_content_provider(
      answer.contentType, [body, stop](size_t offset, httplib::DataSink& sink) {
        if (stop->Raised()) {
          return false;
        }
        // Without a Content-Length only done() tells httplib that the body is complete, so one
        // more call is needed after the last chunk.
        if (offset >= body->size()) {
          sink.done();
          return true;
        }
        return sink.write(body->data() + offset, std::min(kChunkBytes, body->size() - offset));
      });
  return body->size();
}

// Finds the request's own connection by local port and peer, and bypasses the httplib response.
size_t WriteRaw(Fault fault, const FaultContext& context) {
  RawConnection connection(context.localPort, context.peerAddress, context.peerPort, *context.stop);
  switch (fault) {
    case Fault::HeaderFlood:
      return WriteHeaderFlood(connection);
    case Fault::TrailerFlood:
      return WriteTrailerFlood(context.normalAnswer(), connection);
    case Fault::HeaderLinesApart:
      return WriteHeaderLinesApart(context.normalAnswer(), context.settings.trickleInterval,
                                   connection, *context.stop);
    // Stands for SpreadTrickle, the one other fault WriteFault sends here. A new raw fault needs
    // its own case above, or it would be spread too.
    default:
      // Both deadlines count from the request's arrival, so time spent forming the answer doesn't
      // push them back.
      return WriteSpread(context.normalAnswer(), context.arrival + context.settings.firstByteDelay,
                         context.arrival + context.settings.trickleDuration, connection,
                         *context.stop);
  }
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
      // The wait comes first, so the normal answer reflects the state after the stall; if the stop
      // signal cuts the wait short, a 503 goes out instead.
      if (context.stop->SleepFor(context.settings.stall)) {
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
      return WriteAnswer(Plain(500, ErrorBody(500, "Internal server error"), "application/json"),
                         response);
    case Fault::Redirect:
      return WriteRedirect(context.settings.redirectTarget, response);
    case Fault::RedirectLoop:
      // Each call writes a single 302 to the request's own URL; the looping comes from this fault
      // being chosen again for the next request.
      return WriteRedirect(context.requestUrl, response);
    case Fault::Oversized:
      return WriteAnswer(Plain(200, PaddedBody(kOversizedBytes), "application/json"), response);
    case Fault::SessionExpired:
      // The HTTP status stays 200; only the code in the JSON body tells of the expired session.
      return WriteAnswer(
          Plain(200, ErrorBody(kErrorSessionExpired, "Session expired"), "application/json"),
          response);
    case Fault::HeaderFlood:
    case Fault::TrailerFlood:
    case Fault::SpreadTrickle:
    case Fault::HeaderLinesApart:
      return WriteRaw(fault, context);
    case Fault::OversizedChunked:
      return WriteChunked(Plain(200, PaddedBody(kOversizedBytes), "application/json"), context.stop,
                          response);
    case Fault::RedirectOtherPort:
      return WriteRedirect(WithPort(context.requestUrl, context.settings.redirectPort), response);
    case Fault::RedirectHttps:
      return WriteRedirect(WithScheme(context.requestUrl, "https"), response);
    case Fault::RedirectHostCase:
      return WriteRedirect(WithRecasedHost(context.requestUrl), response);
  }
  // Every enumerator returns above. Having no default label lets compilers warn when a new Fault
  // has no case.
  return 0;
}

}  // namespace emulator
