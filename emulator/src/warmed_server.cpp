// SPDX-License-Identifier: GPL-2.0-or-later
#include "warmed_server.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace emulator {
namespace {

// Runs canned requests through httplib's request handling with no socket involved. WarmUp wraps
// each request text in a MemoryStream, and Process hands it to process_request, which parses it
// and calls the registered handler. The answer goes back to the stream, which drops it.
class MemoryStream : public httplib::Stream {
 public:
  explicit MemoryStream(std::string input) : input_(std::move(input)) {}

  bool is_readable() const override { return true; }
  bool is_writable() const override { return true; }

  ssize_t read(char* ptr, size_t size) override {
    // offset_ never passes the input's size, so the subtraction cannot wrap; once all is read this
    // gives 0, which httplib takes as end of input.
    const size_t n = std::min(size, input_.size() - offset_);
    std::memcpy(ptr, input_.data() + offset_, n);
    offset_ += n;
    return static_cast<ssize_t>(n);
  }

  // Claims full success so that httplib carries on to the end of the answer.
  ssize_t write(const char*, size_t size) override { return static_cast<ssize_t>(size); }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = "127.0.0.1";
    port = 0;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    ip = "127.0.0.1";
    port = 0;
  }
  socket_t socket() const override { return INVALID_SOCKET; }

 private:
  std::string input_;
  size_t offset_ = 0;
};

}  // namespace

// Drops out of overload resolution when process_request takes no addresses; otherwise it wins,
// since WarmUp's 0 is an int and would need a conversion to long.
template <typename Stream>
auto WarmedServer::Process(Stream& stream, bool& closed, int)
    -> decltype(process_request(stream, std::string(), 0, std::string(), 0, true, closed, {})) {
  return process_request(stream, "127.0.0.1", 0, "127.0.0.1", 0, true, closed,
                         [](httplib::Request&) {});
}

template <typename Stream>
bool WarmedServer::Process(Stream& stream, bool& closed, long) {
  return process_request(stream, true, closed, [](httplib::Request&) {});
}

void WarmedServer::WarmUp() {
  // Every answer shape the emulator uses: a plain body, a content provider, a chunked one.
  for (const char* shape : {"plain", "provider", "chunked"}) {
    MemoryStream stream(std::string("GET http://api.dunelo.tv/v2.0/json/warm?shape=") + shape +
                        " HTTP/1.1\r\nHost: api.dunelo.tv\r\nAccept: */*\r\n"
                        "Accept-Encoding: gzip\r\nCookie: a=b\r\n\r\n");
    bool closed = false;
    Process(stream, closed, 0);
  }
}

}  // namespace emulator
