// SPDX-License-Identifier: GPL-2.0-or-later
#include "service_session.h"

#include <algorithm>
#include <optional>

#include "answer_readers.h"
#include "call_outcome.h"
#include "service_calls.h"

namespace {
// A service that names a new session cookie at every login must not grow the jar without end.
constexpr std::size_t kMaxCookies = 16;
// A cookie, name and value, longer than browsers keep one is no session: the login counts as
// refused. So the Cookie header stays within 16 such cookies, 64 KiB.
constexpr std::size_t kMaxCookieBytes = 4096;
// The host waits for the logout while it stops the add-on.
constexpr std::chrono::milliseconds kLogoutBudget{1000};
}  // namespace

ServiceSession::ServiceSession(std::string login, std::string password, ServiceLog& log)
    : m_login(std::move(login)), m_password(std::move(password)), m_log(log) {
  m_log.AddSecret(m_password);
  m_log.AddSecret(PercentEncode(m_password));
}

ParameterMap ServiceSession::Cookies(std::uint64_t* loginsSeen) const {
  std::lock_guard<std::mutex> lock(m_cookiesMutex);
  if (loginsSeen) *loginsSeen = m_logins;
  return m_cookies;
}

void ServiceSession::ReportFailure(ServiceCalls& calls, const ApiAnswer* answer) {
  std::optional<messages::Cause> cause;
  if (!AccountComplete()) {
    // The likeliest fix comes first, whatever the service made of the empty text.
    cause = messages::MissingSetting(m_login.empty() ? "login" : "password");
  } else if (answer->reported) {
    return;
  } else if (const auto refusal = answers::ReadRefusal(answer->root)) {
    cause = messages::Refused(api::kLogin.name, refusal->code, m_log.Sanitise(refusal->message));
  } else {
    cause = messages::NoSession();
  }
  calls.Report(LogLevel::Error, *cause);
}

LoginResult ServiceSession::Login(ServiceCalls& calls, Deadline deadline, EmptyAccount policy,
                                  bool cancellable) {
  LoginResult result;
  if (!AccountComplete() && policy == EmptyAccount::Withhold) {
    ReportFailure(calls, nullptr);
    result.outcome = LoginResult::Outcome::MissingSetting;
    return result;
  }
  const ApiAnswer answer = calls.CallApiFunction(
      api::kLogin, {{"login", m_login}, {"pass", m_password}}, deadline, {}, cancellable);
  auto cookie = answer.parsed ? answers::ReadSessionCookie(answer.root) : std::nullopt;
  if (cookie && cookie->first.size() + cookie->second.size() > kMaxCookieBytes) cookie.reset();
  if (cookie) {
    result.outcome = LoginResult::Outcome::LoggedIn;
  } else {
    const AnswerReach reach = ReachOf(answer);
    result.outcome = FailedLoginOutcome(reach, AccountComplete());
    if (result.outcome == LoginResult::Outcome::Refused) {
      if (const auto refusal = answers::ReadRefusal(answer.root))
        result.serviceWords = m_log.Sanitise(refusal->message);
    }
    if (reach != AnswerReach::Cancelled) ReportFailure(calls, &answer);
  }

  std::lock_guard<std::mutex> lock(m_cookiesMutex);
  ++m_logins;
  m_lastLoginSucceeded = cookie.has_value();
  if (cookie) StoreCookie(std::move(cookie->first), std::move(cookie->second));
  return result;
}

bool ServiceSession::Relogin(ServiceCalls& calls, std::uint64_t loginsSeen, Deadline deadline,
                             bool cancellable) {
  std::unique_lock<DeadlineMutex> lock(m_reloginMutex, deadline);
  if (!lock.owns_lock()) return false;  // another thread's login outlasted this call's time
  {
    // Another thread logged in since this request went out: its session is the fresh one.
    std::lock_guard<std::mutex> cookiesLock(m_cookiesMutex);
    if (m_logins != loginsSeen) return m_lastLoginSucceeded;
  }
  // As the first login went out: a session once held had an account it was given for.
  return Login(calls, deadline, EmptyAccount::Send, cancellable).outcome ==
         LoginResult::Outcome::LoggedIn;
}

void ServiceSession::StoreCookie(std::string name, std::string value) {
  // The newest name goes last in the age order; past the bound the oldest goes.
  auto age = std::find(m_cookieAges.begin(), m_cookieAges.end(), name);
  if (age != m_cookieAges.end()) m_cookieAges.erase(age);
  m_cookieAges.push_back(name);
  m_cookies[std::move(name)] = std::move(value);
  if (m_cookieAges.size() > kMaxCookies) {
    m_cookies.erase(m_cookieAges.front());
    m_cookieAges.erase(m_cookieAges.begin());
  }
  // Before any request can send it: every value the jar holds is hidden in the log.
  std::vector<std::string> values;
  values.reserve(m_cookies.size());
  for (const auto& cookie : m_cookies) values.push_back(cookie.second);
  m_log.SetSessionSecrets(values);
}

void ServiceSession::Logout(ServiceCalls& calls) {
  {
    // Without a session there is nothing to end.
    std::lock_guard<std::mutex> lock(m_cookiesMutex);
    if (m_cookies.empty()) return;
  }
  // Not cancellable: it is what the owner's cancellation leaves to do.
  calls.CallApiFunction(api::kLogout, {}, std::chrono::steady_clock::now() + kLogoutBudget, {},
                        false);
}
