// SPDX-License-Identifier: GPL-2.0-or-later
#include "raw_faults.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace emulator {
namespace {

// Builds HTTP/1.1 answers as text and pushes them through a RawConnection. The two floods send the
// start of an answer and leave the rest to FloodLines, which ends only when Send fails.
// WriteSpread instead cuts one complete message into pieces and sleeps until each is due.
constexpr size_t kPadValueBytes = 1024;
constexpr size_t kPadLinesPerSend = 64;
// SpreadTrickle's pieces are at least this far apart, so that a long answer does
// not cost a wake-up per byte.
constexpr auto kSpreadStep = std::chrono::milliseconds(10);

const char* Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 302:
      return "Found";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    case 503:
      return "Service Unavailable";
    default:
      return "Status";
  }
}

// `framing` must be whole header lines, each ending in CRLF, because the closing header and the
// blank line are appended straight after it.
std::string Head(const Answer& answer, std::string_view framing) {
  std::string head = "HTTP/1.1 " + std::to_string(answer.status) + " " + Reason(answer.status) +
                     "\r\nContent-Type: " + answer.contentType + "\r\n";
  for (const auto& [name, value] : answer.headers) {
    head += name + ": " + value + "\r\n";
  }
  head += framing;
  head += "Connection: close\r\n\r\n";
  return head;
}

// Sends numbered "X-Pad-N: xxx..." lines until the connection fails or stops.
void FloodLines(RawConnection& connection) {
  const std::string value(kPadValueBytes, 'x');
  std::string batch;
  // The number runs on across batches, so no two lines carry the same header name.
  for (uint64_t number = 1;;) {
    batch.clear();
    for (size_t i = 0; i < kPadLinesPerSend; ++i, ++number) {
      batch += "X-Pad-" + std::to_string(number) + ": " + value + "\r\n";
    }
    if (!connection.Send(batch)) {
      return;
    }
  }
}

std::string HexSize(size_t size) {
  // Two hex digits per byte of size_t, plus the terminating zero.
  char text[2 * sizeof size + 1];
  std::snprintf(text, sizeof text, "%zx", size);
  return text;
}

}  // namespace

size_t WriteHeaderFlood(RawConnection& connection) {
  if (connection.Send("HTTP/1.1 200 OK\r\n")) {
    FloodLines(connection);
  }
  return 0;
}

size_t WriteTrailerFlood(const Answer& answer, RawConnection& connection) {
  std::string start = Head(answer, "Transfer-Encoding: chunked\r\n");
  // An empty body gets no chunk of its own, as a chunk of size zero would already end the body.
  if (!answer.body.empty()) {
    start += HexSize(answer.body.size()) + "\r\n" + answer.body + "\r\n";
  }
  start += "0\r\n";  // the last chunk: what follows are trailers
  if (connection.Send(start)) {
    FloodLines(connection);
  }
  return answer.body.size();
}

size_t WriteHeaderLinesApart(const Answer& answer, std::chrono::milliseconds interval,
                             RawConnection& connection, const StopSignal& stop) {
  const std::string head =
      Head(answer, "Content-Length: " + std::to_string(answer.body.size()) + "\r\n");
  // Up to the last line's end; the blank line that ends the head goes with the body.
  std::string_view lines(head.data(), head.size() - 2);
  for (bool first = true; !lines.empty(); first = false) {
    const size_t end = lines.find("\r\n") + 2;
    if ((!first && !stop.SleepFor(interval)) || !connection.Send(lines.substr(0, end))) {
      return 0;
    }
    lines.remove_prefix(end);
  }
  if (!stop.SleepFor(interval) || !connection.Send("\r\n" + answer.body)) {
    return 0;
  }
  return answer.body.size();
}

size_t WriteSpread(const Answer& answer, std::chrono::steady_clock::time_point firstByte,
                   std::chrono::steady_clock::time_point lastByte, RawConnection& connection,
                   const StopSignal& stop) {
  const std::string message =
      Head(answer, "Content-Length: " + std::to_string(answer.body.size()) + "\r\n") + answer.body;
  // A last byte due before the first would make the window negative; now it is zero and the
  // message leaves in one piece.
  lastByte = std::max(lastByte, firstByte);
  const auto window = lastByte - firstByte;
  // Piece k of n leaves at firstByte + window * k / (n - 1); the last one at lastByte.
  const int64_t steps = window / kSpreadStep + 1;
  // A window of 290 ms allows 30 steps, so a 120-byte message leaves as 30 pieces of 4 bytes, 10
  // ms apart. A message shorter than the step count goes one byte at a time.
  const int64_t pieces =
      std::max<int64_t>(1, std::min(static_cast<int64_t>(message.size()), steps));
  for (int64_t k = 0; k < pieces; ++k) {
    // A single piece is handled apart because the formula would divide by zero.
    const auto due = pieces == 1 ? lastByte : firstByte + window * k / (pieces - 1);
    // Each piece starts where the previous one ended, so rounding loses no byte: 10 bytes in 3
    // pieces split as 3, 3 and 4.
    const size_t from = message.size() * static_cast<size_t>(k) / static_cast<size_t>(pieces);
    const size_t to = message.size() * static_cast<size_t>(k + 1) / static_cast<size_t>(pieces);
    if (!stop.SleepUntil(due) ||
        !connection.Send(std::string_view(message).substr(from, to - from))) {
      return 0;
    }
  }
  return answer.body.size();
}

}  // namespace emulator
