// SPDX-License-Identifier: GPL-2.0-or-later
// The session: login, logout, the cookie jar and the one generic API call.
#include "DuneloTV.h"
#include "api_answer.h"

#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "answer_pieces.h"
#include "answer_readers.h"
#include "http_transport.h"
#include "json_reader.h"
#include "service_messages.h"

namespace {
// A service that names a new session cookie at every login must not grow the jar without end.
constexpr std::size_t kMaxCookies = 16;
// A cookie, name and value, longer than browsers keep one is no session: the login counts as
// refused. So the Cookie header stays within 16 such cookies, 64 KiB.
constexpr std::size_t kMaxCookieBytes = 4096;
}  // namespace

DuneloTV::DuneloTV(const std::string& login, const std::string& password, Options options)
    : m_options(std::move(options)),
      m_log(m_options.log),
      m_transport(std::make_unique<HttpTransport>(m_options.limits)),
      m_login(login),
      m_password(password),
      m_channels(std::make_shared<const ChannelCatalogue>()) {
  m_log.AddSecret(password);
  m_log.AddSecret(PercentEncode(password));
  if (!m_options.loginOnConstruction) return;
  switch (Login(login, password, CallDeadline()).outcome) {
    case LoginResult::Outcome::LoggedIn:
      return;
    case LoginResult::Outcome::Unanswered:
    case LoginResult::Outcome::Cancelled:
      throw ServiceUnavailableException();
    case LoginResult::Outcome::MissingSetting:
    case LoginResult::Outcome::Refused:
      break;
  }
  throw AuthFailedException();
}

DuneloTV::~DuneloTV() {
  try {
    Logout();
  } catch (...) {
    // A failed logout must not stop the teardown.
  }
}

std::size_t DuneloTV::CurlWriteData(char* data, std::size_t size, std::size_t count, void* answer) {
  auto* text = static_cast<std::string*>(answer);
  const std::size_t bytes = size * count;
  // Taking fewer bytes than offered makes libcurl abandon the transfer.
  if (bytes > kMaxAnswerBytes - text->size()) return 0;
  try {
    text->append(data, bytes);
  } catch (...) {
    return 0;
  }
  return bytes;
}

void DuneloTV::ReturnFreedMemory(std::size_t answerBytes) {
#ifdef __GLIBC__
  constexpr std::size_t kLargeAnswerBytes = 256 * 1024;
  if (answerBytes >= kLargeAnswerBytes) malloc_trim(0);
#else
  (void)answerBytes;
#endif
}

Deadline DuneloTV::CallDeadline() const {
  return std::chrono::steady_clock::now() + m_options.callBudget;
}

ApiAnswer DuneloTV::SendHttpRequest(const ApiFunction& function, const std::string& url,
                                    const ParameterMap& cookies, Deadline deadline,
                                    std::string_view piecesOf, bool cancellable) {
  ApiAnswer answer;
  HttpRequest request;
  request.url = url;
  request.cookieHeader = CookieHeaderText(cookies);
  request.maxBytes = function.maxAnswerBytes;
  request.deadline = deadline;
  request.cancellable = cancellable;
  answer.transfer = m_transport->Get(request, &DuneloTV::CurlWriteData, &answer.text);
  m_log.Debug(messages::RequestLine(function.name, answer.transfer));
  if (!piecesOf.empty() &&
      answers::ParseAnswerOutline(answer.text, piecesOf, answer.root, answer.pieces)) {
    answer.parsed = answer.inPieces = true;
    return answer;
  }
  answer.root = Json::Value();
  answer.pieces.clear();
  if (json::HoldsTooManyValues(answer.text)) {
    // Read whole it would take many times the size bound; so it counts as too large.
    answer.transfer.failure = HttpOutcome::Failure::TooLarge;
    answer.text.clear();
    return answer;
  }
  answer.parsed = json::Parse(answer.text, answer.root);
  return answer;
}

void DuneloTV::Report(LogLevel level, const messages::Cause& cause) {
  m_log.Report(level, cause.key, cause.text);
}

void DuneloTV::ReportUnusableAnswer(const ApiFunction& function, ApiAnswer& answer) {
  const std::string name = function.name;
  const HttpOutcome& transfer = answer.transfer;
  std::optional<messages::Cause> cause;
  if (transfer.failure == HttpOutcome::Failure::Cancelled) {
    // Nobody waits for this answer: there is nothing to tell.
    answer.reported = true;
    return;
  }
  if (transfer.failure != HttpOutcome::Failure::None) {
    cause = messages::TransferFailure(name, HostOf(m_options.apiBaseUrl), m_transport->Limits(),
                                      transfer, m_log.Sanitise(transfer.error));
  } else if (transfer.status != 200) {
    cause = messages::HttpStatus(name, transfer.status);
  } else if (!answer.parsed) {
    cause = answer.text.empty() ? messages::EmptyAnswer(name) : messages::NotJson(name);
  } else if (function.reloginOnLostSession) {
    // The login's refusal is told with its own words by the login.
    if (const auto refusal = answers::ReadRefusal(answer.root))
      cause = messages::Refused(name, refusal->code, m_log.Sanitise(refusal->message));
  }
  if (!cause) return;
  Report(LogLevel::Error, *cause);
  answer.reported = true;
}

ParameterMap DuneloTV::CookieSnapshot(std::uint64_t* loginsSeen) const {
  std::lock_guard<std::mutex> lock(m_cookiesMutex);
  if (loginsSeen) *loginsSeen = m_logins;
  return m_cookies;
}

ApiAnswer DuneloTV::CallApiFunction(const ApiFunction& function, const ParameterMap& parameters,
                                    Deadline deadline, std::string_view piecesOf,
                                    bool cancellable) {
  const std::string url = m_options.apiBaseUrl + function.name + BuildQuery(parameters);
  std::uint64_t loginsSeen = 0;
  ApiAnswer first =
      SendHttpRequest(function, url, CookieSnapshot(&loginsSeen), deadline, piecesOf, cancellable);
  if (!first.parsed || !function.reloginOnLostSession || !answers::IsSessionLost(first.root)) {
    ReportUnusableAnswer(function, first);
    return first;
  }

  const bool loggedIn = Relogin(loginsSeen, deadline, cancellable);
  // The retry's answer is handed on whatever it holds: a second code 11 starts no re-login.
  ApiAnswer retry =
      SendHttpRequest(function, url, CookieSnapshot(nullptr), deadline, piecesOf, cancellable);
  if (retry.parsed && answers::IsSessionLost(retry.root)) {
    Report(LogLevel::Error, messages::SessionStaysLost(function.name));
    retry.reported = true;
    return retry;
  }
  Report(loggedIn ? LogLevel::Notice : LogLevel::Error, messages::SessionLost(loggedIn));
  ReportUnusableAnswer(function, retry);
  return retry;
}

bool DuneloTV::Relogin(std::uint64_t loginsSeen, Deadline deadline, bool cancellable) {
  std::unique_lock<DeadlineMutex> lock(m_reloginMutex, deadline);
  if (!lock.owns_lock()) return false;  // another thread's login outlasted this call's time
  {
    // Another thread logged in since this request went out: its session is the fresh one.
    std::lock_guard<std::mutex> cookiesLock(m_cookiesMutex);
    if (m_logins != loginsSeen) return m_lastLoginSucceeded;
  }
  return Login(m_login, m_password, deadline, cancellable).outcome ==
         LoginResult::Outcome::LoggedIn;
}

void DuneloTV::ReportLoginFailure(const ApiAnswer& answer, const std::string& login,
                                  const std::string& password) {
  std::optional<messages::Cause> cause;
  if (login.empty() || password.empty()) {
    // The likeliest fix comes first, whatever the service made of the empty text.
    cause = messages::MissingSetting(login.empty() ? "login" : "password");
  } else if (answer.reported) {
    return;
  } else if (const auto refusal = answers::ReadRefusal(answer.root)) {
    cause = messages::Refused(api::kLogin.name, refusal->code, m_log.Sanitise(refusal->message));
  } else {
    cause = messages::NoSession();
  }
  Report(LogLevel::Error, *cause);
}

LoginResult DuneloTV::TryLogin() {
  if (m_login.empty() || m_password.empty()) {
    ReportLoginFailure(ApiAnswer(), m_login, m_password);
    LoginResult result;
    result.outcome = LoginResult::Outcome::MissingSetting;
    return result;
  }
  return Login(m_login, m_password, CallDeadline());
}

void DuneloTV::Cancel() { m_transport->CancelAll(); }

namespace {
LoginResult FailedLogin(const ApiAnswer& answer, const std::string& login,
                        const std::string& password, const ServiceLog& log) {
  LoginResult result;
  using Outcome = LoginResult::Outcome;
  if (answer.transfer.failure == HttpOutcome::Failure::Cancelled) {
    result.outcome = Outcome::Cancelled;
  } else if (login.empty() || password.empty()) {
    result.outcome = Outcome::MissingSetting;
  } else if (answer.transfer.failure != HttpOutcome::Failure::None ||
             answer.transfer.status >= 500 || !answer.parsed) {
    result.outcome = Outcome::Unanswered;
  } else {
    result.outcome = Outcome::Refused;
    if (const auto refusal = answers::ReadRefusal(answer.root))
      result.serviceWords = log.Sanitise(refusal->message);
  }
  return result;
}
}  // namespace

LoginResult DuneloTV::Login(const std::string& login, const std::string& password,
                            Deadline deadline, bool cancellable) {
  const ApiAnswer answer = CallApiFunction(api::kLogin, {{"login", login}, {"pass", password}},
                                           deadline, {}, cancellable);
  auto cookie = answer.parsed ? answers::ReadSessionCookie(answer.root) : std::nullopt;
  if (cookie && cookie->first.size() + cookie->second.size() > kMaxCookieBytes) cookie.reset();
  LoginResult result;
  if (cookie) {
    result.outcome = LoginResult::Outcome::LoggedIn;
  } else {
    result = FailedLogin(answer, login, password, m_log);
    if (result.outcome != LoginResult::Outcome::Cancelled)
      ReportLoginFailure(answer, login, password);
  }

  std::lock_guard<std::mutex> lock(m_cookiesMutex);
  ++m_logins;
  m_lastLoginSucceeded = cookie.has_value();
  if (cookie) StoreCookie(std::move(cookie->first), std::move(cookie->second));
  return result;
}

void DuneloTV::StoreCookie(std::string name, std::string value) {
  // Under m_cookiesMutex. The newest name goes last in the age order; past the bound the
  // oldest goes.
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

// Best effort: the add-on's stop must not wait long on a service that does not answer.
void DuneloTV::Logout() {
  {
    // Without a session there is nothing to end.
    std::lock_guard<std::mutex> lock(m_cookiesMutex);
    if (m_cookies.empty()) return;
  }
  // Not cancellable: it is what the owner's cancellation leaves to do.
  CallApiFunction(api::kLogout, {}, std::chrono::steady_clock::now() + m_options.logoutBudget, {},
                  false);
}
