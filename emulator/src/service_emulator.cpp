// SPDX-License-Identifier: GPL-2.0-or-later
#include "emulator/service_emulator.h"

#include <atomic>
#include <mutex>

#include "fault_answers.h"
#include "fault_plan.h"
#include "handler_table.h"
#include "http_listener.h"
#include "request_log.h"
#include "request_target.h"
#include "round_trip.h"
#include "service_backend.h"
#include "stop_signal.h"

namespace emulator {
namespace {

// Runs the emulator's HTTP side: it turns each httplib request into a RecordedRequest, logs it,
// chooses an answer and holds it back for the simulated round trip. Control passes from the
// listener to Serve and on to Respond, which tries the fault plan first and then Normal, where a
// custom handler goes before the backend. Impl owns all the parts, and the public ServiceEmulator
// methods only forward to them. Requests may run on several threads while those methods are
// called, so the parts are shared between them.
RecordedRequest Describe(const httplib::Request& request) {
  RecordedRequest recorded;
  const RequestTarget target = ParseRequestTarget(request.target);
  recorded.function = target.function;
  recorded.target = request.target;
  recorded.host = request.get_header_value("Host");
  recorded.rawQuery = target.rawQuery;
  recorded.params = ParseQuery(target.rawQuery);
  // Read from the headers themselves: httplib's indexed look-up takes other arguments in newer
  // versions.
  const auto cookies = request.headers.equal_range("Cookie");
  recorded.hasCookieHeader = cookies.first != cookies.second;
  for (auto cookie = cookies.first; cookie != cookies.second; ++cookie) {
    // Several Cookie headers become one list with the separator that ParseCookieHeader splits on,
    // so the backend sees the cookies of all of them.
    if (cookie != cookies.first) recorded.cookieHeader += "; ";
    recorded.cookieHeader += cookie->second;
  }
  // Address and port together tell connections apart: this string is what the round trip charges a
  // handshake for.
  recorded.peer = request.remote_addr + ":" + std::to_string(request.remote_port);
  recorded.method = request.method;
  return recorded;
}

std::string AbsoluteUrl(const RecordedRequest& request) {
  if (request.target.rfind("http://", 0) == 0 || request.target.rfind("https://", 0) == 0) {
    return request.target;
  }
  return "http://" + request.host + request.target;
}

}  // namespace

class ServiceEmulator::Impl {
 public:
  // lineup_ is declared before backend_ and so is filled first. The backend must be given lineup_,
  // since options.lineup has been moved from by then.
  explicit Impl(Options options)
      : lineup_(std::move(options.lineup)),
        threads_(options.threads),
        backend_(lineup_, options.now, std::move(options.accounts), std::move(options.sidName),
                 options.realNumbers) {}

  ~Impl() { Stop(); }

  int Start(int port, const std::string& address) {
    std::lock_guard<std::mutex> lock(lifecycle_);
    // Clears the signal left by an earlier Stop; while it is raised, the simulated delays are cut
    // short.
    stop_.Reset();
    const int bound =
        listener_.Start(address, port, threads_,
                        [this](const httplib::Request& request, httplib::Response& response) {
                          Serve(request, response);
                        });
    port_ = bound;
    return bound;
  }

  void Stop() {
    std::lock_guard<std::mutex> lock(lifecycle_);
    // Raised before the listener is stopped, so that handlers sleeping in a simulated delay wake
    // up instead of holding up the shutdown.
    stop_.Raise();
    listener_.Stop();
  }

  void Serve(const httplib::Request& request, httplib::Response& response) {
    const auto arrival = std::chrono::steady_clock::now();
    RecordedRequest recorded = Describe(request);
    log_.Record(recorded);
    // Ask once per request, because the call also notes the peer. With a round trip of 50 ms, the
    // first API request on a connection is held for 100 ms and later ones for 50 ms. If forming
    // the answer took 30 of the 100 ms, the sleep below lasts the other 70.
    const auto delay = roundTrip_.DelayFor(recorded.peer, !recorded.function.empty());
    log_.SetAnswerBytes(recorded.sequence, Respond(request, recorded, arrival, response));
    // The answer is formed while the simulated network carries the request, so
    // that the emulator's own work does not add to the round trip.
    if (delay.count() > 0) {
      stop_.SleepUntil(arrival + delay);  // when stopping, answer at once
    }
  }

  // Returns the body bytes sent.
  size_t Respond(const httplib::Request& request, const RecordedRequest& recorded,
                 std::chrono::steady_clock::time_point arrival, httplib::Response& response) {
    // Must come before the empty-function check: a CONNECT target names no API function and would
    // get the 200 page, which to a client means that the tunnel is open.
    if (recorded.method == "CONNECT") {
      // A client that followed a redirect to https asks the proxy for a tunnel.
      return WriteAnswer({501, "No tunnels here.\n", "text/plain", {}}, response);
    }
    if (recorded.function.empty()) {
      // Where a redirect sends the client: not the API, just a page.
      return WriteAnswer({200, "Nothing to see here.\n", "text/plain", {}}, response);
    }
    const std::string url = AbsoluteUrl(recorded);
    if (std::optional<Deviation> deviation = plan_.Take(recorded.function, url)) {
      if (const Answer* scripted = std::get_if<Answer>(&*deviation)) {
        return WriteAnswer(*scripted, response);
      }
      const Fault fault = std::get<Fault>(*deviation);
      if (fault == Fault::RedirectLoop) {
        plan_.KeepLooping(url);
      }
      FaultContext context;
      context.stop = &stop_;
      context.settings = plan_.Settings();
      context.requestUrl = url;
      // The normal answer is worked out only if the fault calls for it, so a login that is never
      // computed opens no session. The lambda refers to `recorded` in Serve's frame and must not
      // be called after Serve has returned.
      context.normalAnswer = [this, &recorded] { return Normal(recorded); };
      context.arrival = arrival;
      context.localPort = request.local_port;
      context.peerAddress = request.remote_addr;
      context.peerPort = request.remote_port;
      return WriteFault(fault, context, response);
    }
    return WriteAnswer(Normal(recorded), response);
  }

  Answer Normal(const RecordedRequest& recorded) {
    // A custom handler replaces the backend for its function altogether, including the backend's
    // session check.
    if (const Handler handler = handlers_.Find(recorded.function)) {
      return handler(recorded);
    }
    return backend_.Handle(recorded);
  }

  const Lineup lineup_;
  const int threads_;
  ServiceBackend backend_;
  FaultPlan plan_;
  HandlerTable handlers_;
  SimulatedRoundTrip roundTrip_;
  RequestLog log_;
  StopSignal stop_;
  // Atomic because Port() reads it without taking lifecycle_. It is 0 until the first Start.
  std::atomic<int> port_{0};

 private:
  std::mutex lifecycle_;
  HttpListener listener_;  // last: stopped before anything its handlers use goes away
};

ServiceEmulator::ServiceEmulator() : ServiceEmulator(Options()) {}

ServiceEmulator::ServiceEmulator(Options options)
    : impl_(std::make_unique<Impl>(std::move(options))) {}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
ServiceEmulator::~ServiceEmulator() = default;

int ServiceEmulator::Start(int port, const std::string& bindAddress) {
  return impl_->Start(port, bindAddress);
}

void ServiceEmulator::Stop() { impl_->Stop(); }

int ServiceEmulator::Port() const { return impl_->port_; }

std::string ServiceEmulator::ProxyUrl() const {
  return "http://127.0.0.1:" + std::to_string(Port());
}

// The path must agree with kApiPrefix in request_target.cpp, or requests built on this URL are not
// taken for API calls.
std::string ServiceEmulator::BaseUrl() const { return ProxyUrl() + "/v2.0/json/"; }

void ServiceEmulator::AddAccount(const std::string& login, const std::string& password) {
  impl_->backend_.AddAccount(login, password);
}

void ServiceEmulator::SetSidName(const std::string& name) { impl_->backend_.SetSidName(name); }

void ServiceEmulator::SetGrowingSidNames(bool on) { impl_->backend_.SetGrowingSidNames(on); }

void ServiceEmulator::SetSidLength(std::size_t length) { impl_->backend_.SetSidLength(length); }

void ServiceEmulator::ExpireSessions() { impl_->backend_.ExpireSessions(); }

size_t ServiceEmulator::LiveSessions() const { return impl_->backend_.LiveSessions(); }

void ServiceEmulator::InjectFault(Fault fault, int count, const std::string& function) {
  impl_->plan_.Add(function, fault, count);
}

void ServiceEmulator::SetStallDuration(std::chrono::milliseconds d) {
  impl_->plan_.SetStallDuration(d);
}

void ServiceEmulator::SetTrickleInterval(std::chrono::milliseconds d) {
  impl_->plan_.SetTrickleInterval(d);
}

void ServiceEmulator::SetRedirectTarget(const std::string& url) {
  impl_->plan_.SetRedirectTarget(url);
}

void ServiceEmulator::SetTrickleDuration(std::chrono::milliseconds total) {
  impl_->plan_.SetTrickleDuration(total);
}

void ServiceEmulator::SetTrickleFirstByteDelay(std::chrono::milliseconds delay) {
  impl_->plan_.SetFirstByteDelay(delay);
}

void ServiceEmulator::SetRedirectPort(int port) { impl_->plan_.SetRedirectPort(port); }

void ServiceEmulator::SetRoundTrip(std::chrono::microseconds perRequest) {
  impl_->roundTrip_.Set(perRequest);
}

// Scripted answers go into the same plan as injected faults, so ClearFaults addresses both.
void ServiceEmulator::ScriptAnswer(const std::string& function, Answer answer, int count) {
  impl_->plan_.Add(function, std::move(answer), count);
}

void ServiceEmulator::SetHandler(const std::string& function,
                                 std::function<Answer(const RecordedRequest&)> handler) {
  impl_->handlers_.Set(function, std::move(handler));
}

void ServiceEmulator::ClearHandlers() { impl_->handlers_.Clear(); }

void ServiceEmulator::ClearFaults() { impl_->plan_.Clear(); }

std::vector<RecordedRequest> ServiceEmulator::Requests() const { return impl_->log_.All(); }

size_t ServiceEmulator::CountRequests(const std::string& function) const {
  return impl_->log_.Count(function);
}

size_t ServiceEmulator::Connections() const { return impl_->log_.DistinctPeers(); }

// Only the log is cleared. Peers already noted by roundTrip_ stay noted and are not charged a
// second handshake.
void ServiceEmulator::ClearRequests() { impl_->log_.Clear(); }

void ServiceEmulator::SetRequestObserver(std::function<void(const RecordedRequest&)> observer) {
  impl_->log_.SetObserver(std::move(observer));
}

// The reference points into impl_, so it must not outlive the emulator. lineup_ is const and needs
// no lock.
const Lineup& ServiceEmulator::GetLineup() const { return impl_->lineup_; }

std::vector<std::string> ServiceEmulator::StreamUrlsGiven() const {
  return impl_->backend_.StreamUrlsGiven();
}

}  // namespace emulator
