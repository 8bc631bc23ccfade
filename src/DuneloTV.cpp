// The session: login, logout, the cookie jar and the one generic API call.
#include "DuneloTV.h"

#include "answer_pieces.h"
#include "answer_readers.h"
#include "json_reader.h"
#include "service_messages.h"

DuneloTV::DuneloTV(const std::string& login, const std::string& password, Options options)
    : m_options(std::move(options)),
      m_log(m_options.log),
      m_transport(m_options.limits),
      m_login(login),
      m_password(password),
      m_channels(std::make_shared<const ChannelCatalogue>()) {
  // Both the plain and the percent-encoded form are registered before Login sends the first
  // request, whose query carries the password.
  m_log.AddSecret(password);
  m_log.AddSecret(PercentEncode(password));
  // Throwing here means the destructor never runs, so a refused login sends no logout.
  if (!Login(login, password)) throw AuthFailedException();
}

DuneloTV::~DuneloTV() {
  try {
    Logout();
  } catch (...) {
    // A failed logout must not stop the teardown.
  }
}

// libcurl may call this many times for one answer, so each call appends to the std::string passed
// as `answer`. The text never grows past kMaxAnswerBytes, which also keeps the subtraction below
// from wrapping around.
std::size_t DuneloTV::CurlWriteData(char* data, std::size_t size, std::size_t count, void* answer) {
  auto* text = static_cast<std::string*>(answer);
  const std::size_t bytes = size * count;
  // Taking fewer bytes than offered makes libcurl abandon the transfer.
  if (bytes > kMaxAnswerBytes - text->size()) return 0;
  // An allocation failure must not be thrown through libcurl's C frames, so it becomes a short
  // count that ends the transfer.
  try {
    text->append(data, bytes);
  } catch (...) {
    return 0;
  }
  return bytes;
}

// The transfer's outcome is dropped: to the caller, a failure looks like an empty or cut-short
// text. Nothing is logged, checked or retried here, unlike in CallApi.
std::string DuneloTV::SendHttpRequest(const std::string& url, const ParameterMap& cookies) {
  std::string answer;
  m_transport.Get(url, CookieHeaderText(cookies), &DuneloTV::CurlWriteData, &answer);
  return answer;
}

DuneloTV::ApiAnswer DuneloTV::Send(const std::string& name, const std::string& url,
                                   const ParameterMap& cookies, std::string_view piecesOf) {
  ApiAnswer answer;
  answer.transfer =
      m_transport.Get(url, CookieHeaderText(cookies), &DuneloTV::CurlWriteData, &answer.text);
  m_log.Debug(messages::RequestLine(name, answer.transfer));
  // With `piecesOf` set, the outline parse is tried first, leaving the large member's elements as
  // spans in `pieces`. When it declines, the same text is parsed whole below.
  if (!piecesOf.empty() &&
      answers::ParseAnswerOutline(answer.text, piecesOf, answer.root, answer.pieces)) {
    answer.parsed = answer.inPieces = true;
    return answer;
  }
  // A declined outline may have left partial results, so both are cleared before the whole parse.
  answer.root = Json::Value();
  answer.pieces.clear();
  answer.parsed = json::Parse(answer.text, answer.root);
  return answer;
}

void DuneloTV::Report(LogLevel level, const messages::Cause& cause) {
  m_log.Report(level, cause.key, cause.text);
}

// Reports at most one cause, the outermost first: a status 500 with an HTML body is told as the
// HTTP status, not as bad JSON. Setting `reported` keeps ReportLoginFailure from telling the same
// failure twice.
void DuneloTV::Check(const std::string& name, ApiAnswer& answer) {
  const HttpOutcome& transfer = answer.transfer;
  std::optional<messages::Cause> cause;
  if (transfer.failure != HttpOutcome::Failure::None) {
    cause = messages::TransferFailure(name, HostOf(m_options.apiBaseUrl), m_transport.Limits(),
                                      transfer, m_log.Outside(transfer.error));
  } else if (transfer.status != 200) {
    cause = messages::HttpStatus(name, transfer.status);
  } else if (!answer.parsed) {
    cause = answer.text.empty() ? messages::EmptyAnswer(name) : messages::NotJson(name);
  } else if (name != "login") {
    // The login's refusal is told with its own words by the login.
    if (const auto refusal = answers::ReadRefusal(answer.root))
      cause = messages::Refused(name, refusal->code, m_log.Outside(refusal->message));
  }
  if (!cause) return;
  Report(LogLevel::Error, *cause);
  answer.reported = true;
}

// The cookies and the login count are copied under one lock, so the count belongs to exactly the
// session those cookies carry. Relogin depends on that match.
ParameterMap DuneloTV::CookieSnapshot(std::uint64_t* loginsSeen) const {
  std::lock_guard<std::mutex> lock(m_cookiesMutex);
  if (loginsSeen) *loginsSeen = m_logins;
  return m_cookies;
}

DuneloTV::ApiAnswer DuneloTV::CallApi(const std::string& name, const ParameterMap& parameters,
                                      std::string_view piecesOf) {
  // The session travels in the cookies and not in the URL, so the retry can reuse this text with a
  // fresh snapshot.
  const std::string url = m_options.apiBaseUrl + name + BuildQuery(parameters);
  std::uint64_t loginsSeen = 0;
  ApiAnswer first = Send(name, url, CookieSnapshot(&loginsSeen), piecesOf);
  // The "login" exception also prevents recursion: Relogin holds m_reloginMutex while Login calls
  // back into here, and a second Relogin on that thread would lock the same mutex again.
  if (!first.parsed || name == "login" || !answers::IsSessionLost(first.root)) {
    Check(name, first);
    return first;
  }

  const bool loggedIn = Relogin(loginsSeen);
  // The retry's answer is handed on whatever it holds: a second code 11 starts no re-login.
  ApiAnswer retry = Send(name, url, CookieSnapshot(nullptr), piecesOf);
  if (retry.parsed && answers::IsSessionLost(retry.root)) {
    Report(LogLevel::Error, messages::SessionStaysLost(name));
    retry.reported = true;
    return retry;
  }
  // The request is sent again even when the re-login failed; only the level and wording of this
  // report differ.
  Report(loggedIn ? LogLevel::Notice : LogLevel::Error, messages::SessionLost(loggedIn));
  Check(name, retry);
  return retry;
}

// Lets one login serve every thread that lost the same session. If two requests went out at count
// 1, the first thread here logs in and makes it 2; the second, having waited, sees 2 instead of 1
// and takes that outcome without a request. Lock order is m_reloginMutex, then m_cookiesMutex.
bool DuneloTV::Relogin(std::uint64_t loginsSeen) {
  std::lock_guard<std::mutex> lock(m_reloginMutex);
  {
    // Another thread logged in since this request went out: its session is the fresh one.
    std::lock_guard<std::mutex> cookiesLock(m_cookiesMutex);
    if (m_logins != loginsSeen) return m_lastLoginSucceeded;
  }
  // m_cookiesMutex is already released here, as Login takes it itself.
  return Login(m_login, m_password);
}

std::string DuneloTV::CallApiFunction(const std::string& name, const ParameterMap& parameters) {
  return CallApi(name, parameters).text;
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
    cause = messages::Refused("login", refusal->code, m_log.Outside(refusal->message));
  } else {
    // The answer parsed and held neither a refusal nor a session cookie.
    cause = messages::NoSession();
  }
  Report(LogLevel::Error, *cause);
}

bool DuneloTV::Login(const std::string& login, const std::string& password) {
  const ApiAnswer answer = CallApi("login", {{"login", login}, {"pass", password}});
  auto cookie = answer.parsed ? answers::ReadSessionCookie(answer.root) : std::nullopt;
  if (cookie) {
    // Registered before the value is moved into the jar, and so before any request can send it.
    m_log.AddSecret(cookie->second);
  } else {
    ReportLoginFailure(answer, login, password);
  }

  // Locked only after CallApi has returned, because CookieSnapshot takes this same mutex.
  std::lock_guard<std::mutex> lock(m_cookiesMutex);
  // Failed logins count too, so threads waiting in Relogin share the failure instead of each
  // trying again. The jar then keeps its earlier cookies.
  ++m_logins;
  m_lastLoginSucceeded = cookie.has_value();
  if (!cookie) return false;
  m_cookies[cookie->first] = std::move(cookie->second);
  return true;
}

void DuneloTV::Logout() { CallApi("logout", {}); }
