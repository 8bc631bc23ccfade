// SPDX-License-Identifier: GPL-2.0-or-later
#include "kodi_harness/kodi_session.h"

#include <sys/wait.h>

#include <filesystem>
#include <stdexcept>

#include "kodi_harness/files.h"
#include "kodi_harness/free_port.h"

namespace fs = std::filesystem;

namespace kodi_harness {
namespace {

using Clock = std::chrono::steady_clock;

// Takes one Kodi through start, use and stop in a home of its own. Start writes the home, brings
// up Xvfb, launches Kodi and pings it; the order matters, because Kodi needs the written settings
// and the display's number. Stop goes the other way, Kodi first and Xvfb last. files_ keeps the
// ports from the first start, and home_ stays until the destructor, so a restart finds the same
// settings and the logs can be read after a stop. failed_ decides whether the destructor saves
// those logs.
std::chrono::milliseconds Since(Clock::time_point t0) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0);
}

}  // namespace

// The later members read options_, not the parameter, which has been moved from. This relies on
// options_ being declared before files_ and home_.
KodiSession::KodiSession(KodiSessionOptions options)
    : options_(std::move(options)),
      files_(options_.files),
      home_(MakeOwnedTempDir(options_.workDir, options_.name + "-home-")) {}

// The order matters: Kodi is stopped first so that the copied logs include its shutdown, and the
// home goes last because the logs lie in it.
KodiSession::~KodiSession() {
  try {
    Stop();
    if (failed_) {
      KeepLogs();
    }
  } catch (...) {
    // A destructor that is cleaning up after a failure must not fail in turn.
  }
  RemoveTree(home_);
}

void KodiSession::StartKodi() {
  testkit::LaunchPlan plan;
  plan.argv = {options_.installation.kodiBinary, "--standalone", "--windowing=x11"};
  if (options_.debugLog || files_.pvrComponentLog) {
    plan.argv.push_back("--debug");
  }
  plan.setEnv = options_.env;
  // Set after the test's own environment is copied, so these values win over it; LP_NUM_THREADS
  // below is only a default that the test may override.
  plan.setEnv["HOME"] = home_;
  plan.setEnv["DISPLAY"] = ":" + std::to_string(xvfb_.Number());
  plan.setEnv["KODI_AE_SINK"] = "ALSA";
  plan.setEnv["LIBGL_ALWAYS_SOFTWARE"] = "1";
  // Software GL draws with a thread per core, which then compete with Kodi's own threads
  // (the add-on's included) as a GPU would not: one drawing thread is enough for Kodi's menus.
  plan.setEnv.emplace("LP_NUM_THREADS", "1");
  // Nothing of the caller's desktop, and no proxy but the one the test names.
  for (const char* name : {"WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS",
                           "http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                           "no_proxy", "NO_PROXY", "ftp_proxy", "LOCPATH"}) {
    if (plan.setEnv.count(name) == 0) {
      plan.unsetEnv.push_back(name);
    }
  }
  plan.outputFile = home_ + "/kodi.out";
  kodi_ = testkit::ChildProcess(plan);
}

void KodiSession::WaitForPing(Clock::time_point deadline) {
  for (;;) {
    // Checked in each round, so a Kodi that dies early is reported at once with its status and not
    // after the whole timeout.
    if (!kodi_.Running()) {
      throw std::runtime_error(options_.installation.Name() +
                               " exited during start-up (wait status " +
                               std::to_string(kodi_.ExitStatus()) + ")");
    }
    // Until Kodi listens, the connection is refused; that is normal here and leads to another
    // round.
    if (rpc_.Connected() || rpc_.Connect(files_.jsonRpcPort, std::chrono::milliseconds(500))) {
      try {
        if (rpc_.Call("JSONRPC.Ping", Json::Value(), std::chrono::milliseconds(2000)).asString() ==
            "pong") {
          return;
        }
      } catch (const JsonRpcError&) {
        // The next round begins with a fresh connection.
        rpc_.Close();
      }
    }
    // Checked after the attempt, so one begun just before the deadline can overrun it by about 2.5
    // s (500 ms to connect, 2000 ms for the ping).
    if (Clock::now() >= deadline) {
      throw std::runtime_error(options_.installation.Name() +
                               " gave no answer to JSONRPC.Ping within " +
                               std::to_string(options_.startTimeout.count()) + " ms");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

void KodiSession::Start() {
  if (kodi_.Running()) {
    return;
  }
  const auto t0 = Clock::now();
  try {
    // Ports are chosen on the first start only. guisettings.xml holds the event server's port and
    // is not rewritten on a restart, so a new number would not reach Kodi.
    if (files_.jsonRpcPort < 0) {
      files_.jsonRpcPort = FreeLoopbackTcpPort();
      files_.eventServerPort = FreeLoopbackTcpPort();
    }
    WriteKodiHome(home_, files_);
    if (const auto language = files_.guiSettings.find("locale.language");
        language != files_.guiSettings.end()) {
      AddLanguageAddon(home_, options_.installation.dataDir, language->second);
    }
    xvfb_.Start(options_.installation.xvfbBinary, home_ + "/xvfb.log");
    StartKodi();
    // Counted from t0: the time spent on the files and on Xvfb comes out of the same startTimeout.
    WaitForPing(t0 + options_.startTimeout);
  } catch (...) {
    // Set before the clean-up, so that the destructor still tries to keep the logs if Stop()
    // throws.
    failed_ = true;
    Stop();
    KeepLogs();
    throw;
  }
  stoppedCleanly_ = false;
  lastStart_ = Since(t0);
}

void KodiSession::Stop() {
  const auto t0 = Clock::now();
  // Remembered before anything is stopped: a second Stop(), or one after a crash, must not
  // overwrite the result and duration of an earlier stop.
  const bool wasRunning = kodi_.Running();
  bool quitAnswered = false;
  if (wasRunning && rpc_.Connected()) {
    try {
      rpc_.Call("Application.Quit", Json::Value(), std::chrono::milliseconds(3000));
      quitAnswered = true;
    } catch (const JsonRpcError&) {
      // Not answering is itself a finding: StoppedCleanly() stays false.
    }
  }
  rpc_.Close();
  if (kodi_.Pid() > 0) {
    // Without an answer to Application.Quit there is no reason to expect Kodi to leave, so the
    // wait of up to stopTimeout is skipped.
    const bool leftByItself = quitAnswered && kodi_.WaitExit(options_.stopTimeout);
    kodi_.Stop(std::chrono::milliseconds(3000));
    if (wasRunning) {
      const int status = kodi_.ExitStatus();
      // WEXITSTATUS means something only after a normal exit; death by a signal is not a clean
      // stop.
      stoppedCleanly_ = leftByItself && WIFEXITED(status) && WEXITSTATUS(status) == 0;
      lastStop_ = Since(t0);
    }
  }
  // Last, because Kodi is a client of this display and would lose it while shutting down.
  xvfb_.Stop();
}

// Connects again when the connection was lost. That may take up to 1000 ms on top of `timeout`.
Json::Value KodiSession::Call(const std::string& method, const Json::Value& params,
                              std::chrono::milliseconds timeout) {
  if (!rpc_.Connected() && !rpc_.Connect(files_.jsonRpcPort, std::chrono::milliseconds(1000))) {
    throw JsonRpcError("JSON-RPC: cannot connect for " + method, Json::Value());
  }
  return rpc_.Call(method, params, timeout);
}

std::string KodiSession::ReadKodiLog() const { return ReadFile(KodiLogPath(home_)); }

bool KodiSession::KodiLogContains(const std::string& text) const {
  return ReadKodiLog().find(text) != std::string::npos;
}

// Reads the whole log at each poll. Text that is already there counts, so the wait may end at
// once.
bool KodiSession::WaitForLogLine(const std::string& text, std::chrono::milliseconds timeout) {
  return WaitUntil([&] { return KodiLogContains(text); }, timeout);
}

std::string KodiSession::KeepLogs() {
  if (options_.keepLogsDir.empty()) {
    return "";
  }
  fs::create_directories(options_.keepLogsDir);
  const std::string base = options_.keepLogsDir + "/" + options_.name;
  const std::pair<std::string, std::string> copies[] = {
      {KodiLogPath(home_), "-kodi.log"},
      {home_ + "/.kodi/temp/kodi.old.log", "-kodi.old.log"},
      {home_ + "/kodi.out", "-kodi.out"},
      {home_ + "/xvfb.log", "-xvfb.log"},
  };
  for (const auto& [from, suffix] : copies) {
    std::error_code ignored;
    // Removed first, so that a log this session does not have, such as kodi.old.log after a single
    // start, leaves no copy from an earlier session behind.
    fs::remove(base + suffix, ignored);
    fs::copy_file(from, base + suffix, fs::copy_options::overwrite_existing, ignored);
  }
  // Kodi writes a crash log of its own into the home when it dies of a signal.
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(home_, ignored)) {
    const std::string file = entry.path().filename().string();
    if (file.rfind("kodi_crashlog", 0) == 0) {
      fs::copy_file(entry.path(), base + "-" + file, fs::copy_options::overwrite_existing, ignored);
    }
  }
  // Returned even when there was no kodi.log to copy, since copy errors are ignored.
  return base + "-kodi.log";
}

}  // namespace kodi_harness
