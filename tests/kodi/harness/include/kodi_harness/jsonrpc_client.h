// SPDX-License-Identifier: GPL-2.0-or-later
// JSON-RPC 2.0 over Kodi's raw TCP interface: bare JSON objects back to back on one
// connection, no framing, notifications (a "method" and no "id") mixed in with the answers.
// Every send and receive has a deadline.
#pragma once

#include <json/json.h>

#include <chrono>
#include <deque>
#include <stdexcept>
#include <string>

namespace kodi_harness {

class JsonRpcError : public std::runtime_error {
 public:
  JsonRpcError(const std::string& what, Json::Value error)
      : std::runtime_error(what), error_(std::move(error)) {}
  const Json::Value& Error() const { return error_; }  // the answer's "error"; null otherwise

 private:
  Json::Value error_;
};

class JsonRpcClient {
 public:
  JsonRpcClient() = default;
  ~JsonRpcClient();
  JsonRpcClient(const JsonRpcClient&) = delete;
  JsonRpcClient& operator=(const JsonRpcClient&) = delete;

  bool Connect(int port, std::chrono::milliseconds timeout);  // to 127.0.0.1
  void Close();
  bool Connected() const { return fd_ >= 0; }

  // The answer's "result". Throws JsonRpcError for an error answer, a timeout or a lost
  // connection.
  Json::Value Call(const std::string& method,
                   const Json::Value& params = Json::Value(Json::objectValue),
                   std::chrono::milliseconds timeout = std::chrono::seconds(10));

  // Waits for a notification by method name, taking it off the queue.
  bool WaitNotification(const std::string& method, std::chrono::milliseconds timeout,
                        Json::Value* out = nullptr);

 private:
  bool ReadSome(std::chrono::steady_clock::time_point deadline);
  bool TakeObject(Json::Value& out);  // the next complete object in buffer_
  void QueueNotifications();

  int fd_ = -1;
  int nextId_ = 1;
  std::string buffer_;
  std::deque<Json::Value> notifications_;
};

}  // namespace kodi_harness
