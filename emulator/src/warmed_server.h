// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <httplib.h>

namespace emulator {

// httplib's request path lazily initialises function-local statics. The library
// is not built for ThreadSanitizer, which therefore cannot see that this is
// synchronised and reports a race when two workers meet those statics at once.
// Serving requests in memory on the starting thread, before any worker exists,
// does the initialisation where thread creation orders it before every worker.
class WarmedServer : public httplib::Server {
 public:
  // Runs a few requests through the registered handlers, on this thread. The
  // caller has them answer trivially; warm-up requests ask for shape "plain",
  // "provider" or "chunked" in the query: a body, a content provider, a chunked one.
  void WarmUp();

 private:
  // One request from memory. Newer httplib versions take the addresses as arguments rather
  // than asking the stream: whichever list this one has is taken.
  template <typename Stream>
  auto Process(Stream& stream, bool& closed, int)
      -> decltype(process_request(stream, std::string(), 0, std::string(), 0, true, closed, {}));
  template <typename Stream>
  bool Process(Stream& stream, bool& closed, long);
};

}  // namespace emulator
