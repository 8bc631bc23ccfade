// SPDX-License-Identifier: GPL-2.0-or-later
#include "http_listener.h"

#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

#include "connection_sweep.h"

namespace emulator {
namespace {

constexpr time_t kKeepAliveSeconds = 5;
constexpr size_t kKeepAliveRequests = 10000;
constexpr auto kStartupLimit = std::chrono::seconds(5);

void AnswerWarmUp(const httplib::Request& request, httplib::Response& response) {
  const std::string shape = request.get_param_value("shape");
  if (shape == "provider") {
    response.set_content_provider(
        2, "application/json",
        [](size_t, size_t, httplib::DataSink& sink) { return sink.write("{}", 2); });
  } else if (shape == "chunked") {
    response.set_chunked_content_provider("application/json",
                                          [](size_t offset, httplib::DataSink& sink) {
                                            if (offset > 0) {
                                              sink.done();
                                              return true;
                                            }
                                            return sink.write("{}", 2);
                                          });
  } else {
    response.set_content("{}", "application/json");
  }
}

}  // namespace

HttpListener::~HttpListener() { Stop(); }

int HttpListener::Start(const std::string& address, int port, int threads, Handler handler) {
  if (server_) {
    throw std::runtime_error("emulator is already listening");
  }
  auto server = std::make_unique<WarmedServer>();
  const size_t workers = threads > 0 ? static_cast<size_t>(threads) : 1;
  server->new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
  server->set_keep_alive_timeout(kKeepAliveSeconds);
  server->set_keep_alive_max_count(kKeepAliveRequests);
  server->set_tcp_nodelay(true);
  socket_t listening = INVALID_SOCKET;
  // Not the library's defaults: SO_REUSEPORT would let a second emulator share a port
  // that is taken and split its clients with the first. SO_REUSEADDR alone only lets a
  // restarted one bind beside connections still in TIME_WAIT.
  server->set_socket_options([&listening](socket_t sock) {
    const int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    listening = sock;
  });
  auto serve = [this, handler = std::move(handler)](const httplib::Request& request,
                                                    httplib::Response& response) {
    if (warmingUp_) {
      AnswerWarmUp(request, response);
    } else {
      handler(request, response);
    }
  };
  // httplib routes no CONNECT; a client asking this proxy for a tunnel gets the handler too.
  server->set_pre_routing_handler(
      [serve](const httplib::Request& request, httplib::Response& response) {
        if (request.method != "CONNECT") {
          return httplib::Server::HandlerResponse::Unhandled;
        }
        serve(request, response);
        return httplib::Server::HandlerResponse::Handled;
      });
  server->Get(".*", serve);

  warmingUp_ = true;
  server->WarmUp();
  warmingUp_ = false;

  const int bound = port == 0 ? server->bind_to_any_port(address)
                              : (server->bind_to_port(address, port) ? port : -1);
  if (bound <= 0) {
    const bool taken = errno == EADDRINUSE;
    throw std::runtime_error("cannot listen on " + address + ":" + std::to_string(port) +
                             (taken ? ": the port is already in use" : ""));
  }
  // The library listens with a backlog of 5; dozens of clients connecting at
  // once would see refused or stalled connects.
  if (listening != INVALID_SOCKET) {
    ::listen(listening, SOMAXCONN);
  }
  port_ = bound;
  WarmedServer* raw = server.get();
  acceptor_ = std::thread([raw] { raw->listen_after_bind(); });
  server_ = std::move(server);

  // stop() is a no-op until the accept loop runs, so don't hand out a server that can't be stopped.
  const auto deadline = std::chrono::steady_clock::now() + kStartupLimit;
  while (!raw->is_running()) {
    if (std::chrono::steady_clock::now() > deadline) {
      Stop();
      throw std::runtime_error("emulator accept loop did not start");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return bound;
}

void HttpListener::Stop() {
  if (!server_) {
    return;
  }
  server_->stop();
  // Workers idling on keep-alive connections would otherwise sit out their timeout.
  ShutDownConnectionsOnPort(port_);
  if (acceptor_.joinable()) {
    acceptor_.join();
  }
  server_.reset();
  port_ = 0;
}

}  // namespace emulator
