// SPDX-License-Identifier: GPL-2.0-or-later
#include "kodi_harness/jsonrpc_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace kodi_harness {
namespace {

// Speaks JSON-RPC with Kodi over a non-blocking loopback socket, where poll() does the waiting and
// a deadline computed once per call bounds it. ReadSome appends received bytes to buffer_, and
// TakeObject cuts complete objects off its front; Call and WaitNotification alternate the two
// until they find what they want or time runs out. Connect has to succeed before either can read
// anything. A lost connection shows as fd_ being -1, which is how the callers tell it from a mere
// timeout.
int MillisecondsLeft(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  // poll() takes a negative timeout as "wait forever", so a deadline that has passed must become
  // 0, an immediate check.
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

bool IsNotification(const Json::Value& message) {
  return message.isObject() && message.isMember("method") && !message.isMember("id");
}

}  // namespace

JsonRpcClient::~JsonRpcClient() { Close(); }

// May be called repeatedly. The buffer goes with the connection, since half an object from the old
// one would corrupt the first object of the next; queued notifications stay.
void JsonRpcClient::Close() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
  fd_ = -1;
  buffer_.clear();
}

bool JsonRpcClient::Connect(int port, std::chrono::milliseconds timeout) {
  Close();
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    return false;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int rc = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  // A non-blocking connect usually finishes later. Writability only says that the attempt has
  // ended, so SO_ERROR has to tell success from a refusal.
  if (rc < 0 && errno == EINPROGRESS) {
    pollfd p{fd, POLLOUT, 0};
    int error = 0;
    socklen_t length = sizeof error;
    rc = ::poll(&p, 1, static_cast<int>(timeout.count())) == 1 &&
                 ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0
             ? 0
             : -1;
  }
  if (rc != 0) {
    ::close(fd);
    return false;
  }
  // Requests are small; without this the kernel may hold one back to merge it with later data.
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  fd_ = fd;
  return true;
}

// True means "look at the buffer or try again", even if nothing was added. False with fd_ still
// open means that poll() timed out or was interrupted; false with fd_ at -1 means that the
// connection is gone.
bool JsonRpcClient::ReadSome(std::chrono::steady_clock::time_point deadline) {
  if (fd_ < 0) {
    return false;
  }
  pollfd p{fd_, POLLIN, 0};
  if (::poll(&p, 1, MillisecondsLeft(deadline)) <= 0) {
    return false;
  }
  char chunk[65536];
  const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
  // 0 is an orderly close by the other side. EAGAIN and EINTR leave the connection usable.
  if (n <= 0) {
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      return true;
    }
    Close();  // Kodi quit, or the connection broke
    return false;
  }
  buffer_.append(chunk, static_cast<size_t>(n));
  return true;
}

// The end of the first object, by counting braces outside strings; only that slice is parsed.
bool JsonRpcClient::TakeObject(Json::Value& out) {
  const size_t start = buffer_.find('{');
  // No object can begin in what is left, so it is dropped.
  if (start == std::string::npos) {
    buffer_.clear();
    return false;
  }
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (size_t i = start; i < buffer_.size(); ++i) {
    const char c = buffer_[i];
    // Braces within strings do not count. In {"a":"}\""} the first closing brace is text and the
    // escaped quote does not end the string, so depth returns to 0 only at the last brace.
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}' && --depth == 0) {
      std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
      std::string errors;
      if (!reader->parse(buffer_.data() + start, buffer_.data() + i + 1, &out, &errors)) {
        out = Json::Value();  // skipped, so that it cannot block what follows
      }
      buffer_.erase(0, i + 1);
      return true;
    }
  }
  // The object is still incomplete. The buffer stays as it is, and the next call scans it again
  // from the start.
  return false;
}

void JsonRpcClient::QueueNotifications() {
  Json::Value message;
  while (TakeObject(message)) {
    if (IsNotification(message)) {
      notifications_.push_back(message);
    }
  }
}

Json::Value JsonRpcClient::Call(const std::string& method, const Json::Value& params,
                                std::chrono::milliseconds timeout) {
  if (fd_ < 0) {
    throw JsonRpcError("JSON-RPC: not connected (" + method + ")", Json::Value());
  }
  const int id = nextId_++;
  Json::Value request;
  request["jsonrpc"] = "2.0";
  request["id"] = id;
  request["method"] = method;
  // Null and an empty object both mean "no parameters", and the member is then left out.
  if (!params.isNull() && !(params.isObject() && params.empty())) {
    request["params"] = params;
  }
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  const std::string text = Json::writeString(writer, request);

  // One deadline covers both sending and waiting for the answer.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (size_t sent = 0; sent < text.size();) {
    pollfd p{fd_, POLLOUT, 0};
    if (::poll(&p, 1, MillisecondsLeft(deadline)) <= 0) {
      throw JsonRpcError("JSON-RPC: send timeout (" + method + ")", Json::Value());
    }
    // MSG_NOSIGNAL turns a broken connection into an error here; otherwise SIGPIPE could kill the
    // test process.
    const ssize_t n = ::send(fd_, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno != EAGAIN && errno != EINTR) {
      Close();
      throw JsonRpcError("JSON-RPC: send failed (" + method + ")", Json::Value());
    }
    // The kernel may take only part of the text. The loop goes on with the rest, and counts an
    // interrupted attempt as 0 bytes.
    sent += n > 0 ? static_cast<size_t>(n) : 0;
  }
  for (;;) {
    Json::Value message;
    // Buffered objects are looked at before the deadline, so an answer that has already arrived
    // counts even when time is up.
    while (TakeObject(message)) {
      // Ids grow with each call, so a late answer to an earlier call that timed out does not match
      // and is dropped.
      if (message.isObject() && message["id"].isInt() && message["id"].asInt() == id) {
        if (message.isMember("error")) {
          throw JsonRpcError("JSON-RPC error from " + method + ": " +
                                 message["error"].get("message", "").asString(),
                             message["error"]);
        }
        return message["result"];
      }
      if (IsNotification(message)) {
        notifications_.push_back(message);
      }
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      throw JsonRpcError("JSON-RPC: no answer to " + method + " in time", Json::Value());
    }
    if (!ReadSome(deadline) && fd_ < 0) {
      throw JsonRpcError("JSON-RPC: connection closed during " + method, Json::Value());
    }
  }
}

// Looks at the queue before the socket, so a notification that came earlier satisfies the wait at
// once. With a timeout of 0 it checks only what is already queued or buffered. Notifications with
// other names keep their place.
bool JsonRpcClient::WaitNotification(const std::string& method, std::chrono::milliseconds timeout,
                                     Json::Value* out) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    QueueNotifications();
    for (auto it = notifications_.begin(); it != notifications_.end(); ++it) {
      if ((*it)["method"].asString() == method) {
        if (out != nullptr) {
          *out = *it;
        }
        notifications_.erase(it);
        return true;
      }
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      return false;
    }
    if (!ReadSome(deadline) && fd_ < 0) {
      return false;
    }
  }
}

}  // namespace kodi_harness
