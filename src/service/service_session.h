// SPDX-License-Identifier: GPL-2.0-or-later
// The account and its session: the cookie jar, the login, one re-login for the threads that
// lose the session together, the logout, and the secrets of both, which the log never shows.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "DuneloTV.h"
#include "deadline_mutex.h"
#include "request_text.h"

class ServiceCalls;
struct ApiAnswer;

class ServiceSession {
 public:
  // Whether a login with an empty login or password still goes out. XBMC 12's start sends it
  // and takes the failed start; Kodi's keeper withholds it, as nothing the service can answer
  // changes what the user must do.
  enum class EmptyAccount { Send, Withhold };

  // The password, in both forms it is sent in, is hidden in `log` for its whole life.
  ServiceSession(std::string login, std::string password, ServiceLog& log);

  // A login within `deadline`; its failure is told to the log (a cancelled one is not).
  LoginResult Login(ServiceCalls& calls, Deadline deadline, EmptyAccount policy,
                    bool cancellable = true);
  // After a lost session: whether a session is held afterwards, this login's or the one
  // another thread got since `loginsSeen`, which is then reused.
  bool Relogin(ServiceCalls& calls, std::uint64_t loginsSeen, Deadline deadline, bool cancellable);
  // Best effort, within a short time of its own: the host waits for it while it stops.
  void Logout(ServiceCalls& calls);

  // The jar to send with a request, and how many logins had finished when it was taken.
  ParameterMap Cookies(std::uint64_t* loginsSeen) const;

 private:
  bool AccountComplete() const { return !m_login.empty() && !m_password.empty(); }
  void ReportFailure(ServiceCalls& calls, const ApiAnswer* answer);
  void StoreCookie(std::string name, std::string value);  // under m_cookiesMutex

  const std::string m_login;
  const std::string m_password;
  ServiceLog& m_log;

  mutable std::mutex m_cookiesMutex;
  ParameterMap m_cookies;  // guarded by m_cookiesMutex
  std::vector<std::string>
      m_cookieAges;                   // the jar's names, oldest first; guarded by m_cookiesMutex
  std::uint64_t m_logins = 0;         // login attempts finished; guarded by m_cookiesMutex
  bool m_lastLoginSucceeded = false;  // guarded by m_cookiesMutex
  // One re-login at a time; the others wait, as long as their deadline lets them, and reuse it.
  DeadlineMutex m_reloginMutex;
};
