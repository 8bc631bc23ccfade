// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <chrono>
#include <cstddef>

#include "emulator/service_emulator.h"
#include "raw_connection.h"
#include "stop_signal.h"

namespace emulator {

// Answers written byte by byte on the connection, each closing it afterwards.
// All return the body bytes sent and end at once when the stop signal is raised.

// A status line, then header lines until the client gives up.
std::size_t WriteHeaderFlood(RawConnection& connection);

// `answer` chunked, then trailer lines until the client gives up.
std::size_t WriteTrailerFlood(const Answer& answer, RawConnection& connection);

// `answer` with a Content-Length, a header line at a time, `interval` apart; the blank line
// and the body come together one more interval later.
std::size_t WriteHeaderLinesApart(const Answer& answer, std::chrono::milliseconds interval,
                                  RawConnection& connection, const StopSignal& stop);

// `answer` with a Content-Length, its first byte at `firstByte`, its last at
// `lastByte` and the rest evenly between.
std::size_t WriteSpread(const Answer& answer, std::chrono::steady_clock::time_point firstByte,
                        std::chrono::steady_clock::time_point lastByte, RawConnection& connection,
                        const StopSignal& stop);

}  // namespace emulator
