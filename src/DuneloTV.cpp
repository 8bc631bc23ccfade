// The session: login, logout, the cookie jar and the one generic API call.
#include "DuneloTV.h"

#include "answer_pieces.h"
#include "answer_readers.h"
#include "json_reader.h"

DuneloTV::DuneloTV(const std::string& login, const std::string& password, Options options)
    : m_options(std::move(options)),
      m_transport(m_options.limits),
      m_login(login),
      m_password(password),
      m_channels(std::make_shared<const ChannelCatalogue>()) {
  if (!Login(login, password)) throw AuthFailedException();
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

std::string DuneloTV::SendHttpRequest(const std::string& url, const ParameterMap& cookies) {
  std::string answer;
  m_transport.Get(url, CookieHeaderText(cookies), &DuneloTV::CurlWriteData, &answer);
  return answer;
}

DuneloTV::ApiAnswer DuneloTV::Send(const std::string& url, const ParameterMap& cookies,
                                   std::string_view piecesOf) {
  ApiAnswer answer;
  answer.text = SendHttpRequest(url, cookies);
  if (!piecesOf.empty() &&
      answers::ParseAnswerOutline(answer.text, piecesOf, answer.root, answer.pieces)) {
    answer.parsed = answer.inPieces = true;
    return answer;
  }
  answer.root = Json::Value();
  answer.pieces.clear();
  answer.parsed = json::Parse(answer.text, answer.root);
  return answer;
}

ParameterMap DuneloTV::CookieSnapshot(std::uint64_t* loginsSeen) const {
  std::lock_guard<std::mutex> lock(m_cookiesMutex);
  if (loginsSeen) *loginsSeen = m_logins;
  return m_cookies;
}

DuneloTV::ApiAnswer DuneloTV::CallApi(const std::string& name, const ParameterMap& parameters,
                                      std::string_view piecesOf) {
  const std::string url = m_options.apiBaseUrl + name + BuildQuery(parameters);
  std::uint64_t loginsSeen = 0;
  ApiAnswer first = Send(url, CookieSnapshot(&loginsSeen), piecesOf);
  if (!first.parsed || name == "login" || !answers::IsSessionLost(first.root)) return first;

  Relogin(loginsSeen);
  // The retry's answer is handed on whatever it holds: a second code 11 starts no re-login.
  return Send(url, CookieSnapshot(nullptr), piecesOf);
}

void DuneloTV::Relogin(std::uint64_t loginsSeen) {
  std::lock_guard<std::mutex> lock(m_reloginMutex);
  {
    // Another thread logged in since this request went out: its session is the fresh one.
    std::lock_guard<std::mutex> cookiesLock(m_cookiesMutex);
    if (m_logins != loginsSeen) return;
  }
  Login(m_login, m_password);
}

std::string DuneloTV::CallApiFunction(const std::string& name, const ParameterMap& parameters) {
  return CallApi(name, parameters).text;
}

bool DuneloTV::Login(const std::string& login, const std::string& password) {
  const ApiAnswer answer = CallApi("login", {{"login", login}, {"pass", password}});
  auto cookie = answer.parsed ? answers::ReadSessionCookie(answer.root) : std::nullopt;

  std::lock_guard<std::mutex> lock(m_cookiesMutex);
  ++m_logins;
  if (!cookie) return false;
  m_cookies[cookie->first] = std::move(cookie->second);
  return true;
}

void DuneloTV::Logout() { CallApi("logout", {}); }
