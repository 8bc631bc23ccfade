// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <httplib.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "warmed_server.h"

namespace emulator {

// An httplib server on its own accept thread with a worker pool, started and
// stopped as a unit.
class HttpListener {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  HttpListener() = default;
  ~HttpListener();
  HttpListener(const HttpListener&) = delete;
  HttpListener& operator=(const HttpListener&) = delete;

  // Returns the bound port once connections are being accepted.
  int Start(const std::string& address, int port, int threads, Handler handler);
  // Waits for the workers, so no handler runs once this returns.
  void Stop();

 private:
  std::unique_ptr<WarmedServer> server_;
  std::thread acceptor_;
  int port_ = 0;
  bool warmingUp_ = false;  // only written while no worker exists
};

}  // namespace emulator
