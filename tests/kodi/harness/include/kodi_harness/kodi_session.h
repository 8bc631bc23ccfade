// SPDX-License-Identifier: GPL-2.0-or-later
// One Kodi (20 or 21) for a test: a home of its own, free loopback ports, an Xvfb display of
// its own, kodi.bin --standalone answering JSON-RPC over TCP; bounded waits everywhere, and Kodi
// and Xvfb stopped on every exit path (the destructor; a crashed test takes them along).
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <thread>

#include "kodi_harness/jsonrpc_client.h"
#include "kodi_harness/kodi_home.h"
#include "kodi_harness/kodi_installation.h"
#include "kodi_harness/xvfb_display.h"
#include "testkit/child_process.h"

namespace kodi_harness {

struct KodiSessionOptions {
  KodiInstallation installation = FindKodiInstallation();
  std::string workDir = "/tmp";  // the home is made in here
  std::string name = "kodi";     // names the home and the kept logs
  std::string keepLogsDir;       // where logs are copied when the session failed; "" = nowhere
  KodiHomeFiles files;           // the ports are filled in by the session
  std::map<std::string, std::string> env;  // more environment for Kodi and so its add-ons
  bool debugLog = false;                   // --debug (implied by files.pvrComponentLog)
  std::chrono::milliseconds startTimeout{60000};
  std::chrono::milliseconds stopTimeout{15000};
};

class KodiSession {
 public:
  explicit KodiSession(KodiSessionOptions options);  // makes the home; does not start
  ~KodiSession();  // stops all, keeps the logs if failed, removes the home
  KodiSession(const KodiSession&) = delete;
  KodiSession& operator=(const KodiSession&) = delete;

  // Xvfb, then Kodi, until JSONRPC.Ping answers; on failure stops all, keeps the logs, throws.
  void Start();
  // Application.Quit, a bounded wait, then SIGTERM and SIGKILL; then Xvfb. Idempotent.
  void Stop();
  void Restart() {
    Stop();
    Start();
  }  // the same home; Env() may have changed

  std::map<std::string, std::string>& Env() { return options_.env; }
  Json::Value Call(const std::string& method,
                   const Json::Value& params = Json::Value(Json::objectValue),
                   std::chrono::milliseconds timeout = std::chrono::seconds(10));

  // Polls `done` every `interval` until it is true (true) or `timeout` has passed (false).
  template <class Done>
  bool WaitUntil(Done done, std::chrono::milliseconds timeout,
                 std::chrono::milliseconds interval = std::chrono::milliseconds(100)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      if (done()) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(interval);
    }
  }

  bool Running() { return kodi_.Running(); }
  // After Stop(): whether Kodi left by itself with status 0 after Application.Quit.
  bool StoppedCleanly() const { return stoppedCleanly_; }
  int ExitStatus() const { return kodi_.ExitStatus(); }  // waitpid status; -1 unknown
  // Which Kodi this is: Installation().Name() is "Kodi 21.2".
  const KodiInstallation& Installation() const { return options_.installation; }
  const std::string& Home() const { return home_; }
  std::string ReadKodiLog() const;
  bool KodiLogContains(const std::string& text) const;
  bool WaitForLogLine(const std::string& text, std::chrono::milliseconds timeout);
  int JsonRpcPort() const { return files_.jsonRpcPort; }
  int Display() const { return xvfb_.Number(); }
  std::chrono::milliseconds LastStartDuration() const { return lastStart_; }  // to the Ping
  std::chrono::milliseconds LastStopDuration() const { return lastStop_; }

  void MarkFailed() { failed_ = true; }
  // Copies kodi.log (and the run before, kodi.old.log), Kodi's output and Xvfb's log to
  // keepLogsDir now; returns the kept kodi.log's path.
  std::string KeepLogs();

 private:
  void StartKodi();
  void WaitForPing(std::chrono::steady_clock::time_point deadline);

  KodiSessionOptions options_;
  KodiHomeFiles files_;
  std::string home_;
  bool failed_ = false;
  bool stoppedCleanly_ = false;
  XvfbDisplay xvfb_;
  testkit::ChildProcess kodi_;
  JsonRpcClient rpc_;
  std::chrono::milliseconds lastStart_{0};
  std::chrono::milliseconds lastStop_{0};
};

}  // namespace kodi_harness
