// SPDX-License-Identifier: GPL-2.0-or-later
#include "session_keeper.h"

namespace {
// Keeps the client's constructor from logging in, so that LoginStep() does it on the keeper's
// thread.
DuneloTV::Options Deferred(DuneloTV::Options options) {
  options.loginOnConstruction = false;
  return options;
}
}  // namespace

SessionKeeper::SessionKeeper(std::string login, std::string password, DuneloTV::Options options,
                             Events events, std::chrono::milliseconds retryInterval,
                             std::chrono::milliseconds accountInterval)
    : m_options(Deferred(std::move(options))),
      m_events(std::move(events)),
      m_retryInterval(retryInterval),
      m_accountInterval(accountInterval),
      m_account{std::move(login), std::move(password)},
      m_client(std::make_shared<DuneloTV>(m_account.login, m_account.password, m_options)),
      m_nextLogin(Clock::now()),
      m_nextFetch(Clock::now()),
      m_nextAccountLook(Clock::now() + accountInterval) {
  m_thread = std::thread(&SessionKeeper::Run, this);
}

SessionKeeper::~SessionKeeper() {
  std::shared_ptr<DuneloTV> client;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
    client = m_client;
  }
  // A login or a fetch under way ends at once; calls of Kodi's still in flight likewise.
  client->Cancel();
  m_wake.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

// Null until LoginStep() has logged in.
std::shared_ptr<DuneloTV> SessionKeeper::Client() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_published;
}

SessionKeeper::State SessionKeeper::Current(std::string* serviceWords) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Copied under the same lock as the state, so that the two belong together.
  if (serviceWords) *serviceWords = m_serviceWords;
  return m_state;
}

void SessionKeeper::HostReady() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_hostReady) return;
    m_hostReady = true;
  }
  m_wake.notify_all();
}

void SessionKeeper::ChannelsMissing() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Repeated calls before the list arrives fold into one request.
    if (m_channelsMissing) return;
    m_channelsMissing = true;
  }
  m_wake.notify_all();
}

bool SessionKeeper::AccountStep(std::unique_lock<std::mutex>& lock) {
  if (!m_events.savedAccount || Clock::now() < m_nextAccountLook) return false;
  m_nextAccountLook = Clock::now() + m_accountInterval;
  lock.unlock();
  const std::optional<SavedAccount> saved = m_events.savedAccount();
  lock.lock();
  if (!saved || *saved == m_account || m_stopping) return true;
  // Another account: the session of the old one ends, whatever its state, and the new one
  // logs in at once; its outcome is told anew, and its line-up fetched and announced.
  if (m_options.log)
    m_options.log(LogLevel::Info, "The account in the add-on's settings changed: logging in again");
  std::shared_ptr<DuneloTV> old = std::move(m_client);
  m_account = *saved;
  m_client = std::make_shared<DuneloTV>(m_account.login, m_account.password, m_options);
  m_published.reset();
  m_state = State::Connecting;
  m_reported = State::Connecting;
  m_serviceWords.clear();
  m_nextLogin = Clock::now();
  m_channelsMissing = true;
  m_nextFetch = Clock::now();
  lock.unlock();
  // Kodi's calls still on the old client end at once; its logout follows when they let go.
  old->Cancel();
  old.reset();
  lock.lock();
  return true;
}

bool SessionKeeper::LoginStep(std::unique_lock<std::mutex>& lock) {
  if (m_published || m_state == State::Refused || m_state == State::MissingSetting ||
      Clock::now() < m_nextLogin)
    return false;
  const std::shared_ptr<DuneloTV> client = m_client;
  lock.unlock();
  const LoginResult result = client->TryLogin();
  lock.lock();
  switch (result.outcome) {
    case LoginResult::Outcome::LoggedIn:
      m_published = client;
      m_state = State::Connected;
      break;
    case LoginResult::Outcome::Refused:
      // A refusal stands until another account is saved in the settings.
      m_state = State::Refused;
      m_serviceWords = result.serviceWords;
      break;
    case LoginResult::Outcome::MissingSetting:
      m_state = State::MissingSetting;
      break;
    case LoginResult::Outcome::Unanswered:
      m_state = State::Unreachable;
      m_nextLogin = Clock::now() + m_retryInterval;
      break;
    case LoginResult::Outcome::Cancelled:
      break;
  }
  return true;
}

bool SessionKeeper::ReportStep(std::unique_lock<std::mutex>& lock) {
  // Until then only the latest state is kept: Unreachable followed by Connected is reported as
  // Connected alone.
  if (!m_hostReady) return false;
  if (m_reported != m_state) {
    const State state = m_state;
    const std::string words = m_serviceWords;
    // Noted before the lock opens. The callback runs without the lock, so a call back into this
    // class from there cannot deadlock.
    m_reported = state;
    lock.unlock();
    if (m_events.stateChanged) m_events.stateChanged(state, words);
    lock.lock();
    return true;
  }
  if (m_channelsArrived) {
    m_channelsArrived = false;
    lock.unlock();
    if (m_events.channelsArrived) m_events.channelsArrived();
    lock.lock();
    return true;
  }
  return false;
}

bool SessionKeeper::ChannelStep(std::unique_lock<std::mutex>& lock) {
  // Kodi asks for channels once at the start and again only when told to: a list that
  // could not be fetched then is fetched here until it arrives.
  if (!m_published || !m_channelsMissing || Clock::now() < m_nextFetch) return false;
  const std::shared_ptr<DuneloTV> client = m_published;
  lock.unlock();
  const bool arrived = !client->GetCatalogue()->channels.empty();
  lock.lock();
  if (arrived) {
    m_channelsMissing = false;
    m_channelsArrived = true;
  } else {
    m_nextFetch = Clock::now() + m_retryInterval;
  }
  return true;
}

SessionKeeper::Clock::time_point SessionKeeper::NextWake() const {
  Clock::time_point wake = Clock::time_point::max();
  if (!m_published && (m_state == State::Connecting || m_state == State::Unreachable))
    wake = m_nextLogin;
  if (m_published && m_channelsMissing) wake = std::min(wake, m_nextFetch);
  if (m_events.savedAccount) wake = std::min(wake, m_nextAccountLook);
  return wake;
}

void SessionKeeper::Run() {
  try {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
      if (AccountStep(lock) || LoginStep(lock) || ReportStep(lock) || ChannelStep(lock)) continue;
      const bool hostReady = m_hostReady;
      const bool channelsMissing = m_channelsMissing;
      const auto woken = [&] {
        return m_stopping || m_hostReady != hostReady || m_channelsMissing != channelsMissing;
      };
      const Clock::time_point wake = NextWake();
      if (wake == Clock::time_point::max()) {
        m_wake.wait(lock, woken);
      } else {
        m_wake.wait_until(lock, wake, woken);
      }
    }
  } catch (...) {
    // The keeper's thread ends quietly rather than taking the host down.
  }
}
