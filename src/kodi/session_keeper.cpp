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
                             Events events, std::chrono::milliseconds retryInterval)
    : m_client(std::make_shared<DuneloTV>(login, password, Deferred(std::move(options)))),
      m_events(std::move(events)),
      m_retryInterval(retryInterval),
      m_nextLogin(Clock::now()),
      m_nextFetch(Clock::now()) {
  // Started last, after the initialisers have run. Both due times are already reached, so the
  // first login is tried at once.
  m_thread = std::thread(&SessionKeeper::Run, this);
}

SessionKeeper::~SessionKeeper() {
  {
    // Set under the mutex, so that Run() cannot miss it between testing its condition and going to
    // sleep.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
  }
  // A login or a fetch under way ends at once; calls of Kodi's still in flight likewise.
  m_client->Cancel();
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

// Like the other steps, enters and leaves with the lock held and returns true when it did
// something. Run() then starts over, since the state may have changed while the lock was open.
bool SessionKeeper::LoginStep(std::unique_lock<std::mutex>& lock) {
  if (m_published || m_state == State::Refused || m_state == State::MissingSetting ||
      Clock::now() < m_nextLogin)
    return false;
  // The login may take long; Kodi's threads must get through Client() and Current() meanwhile.
  lock.unlock();
  const LoginResult result = m_client->TryLogin();
  lock.lock();
  switch (result.outcome) {
    case LoginResult::Outcome::LoggedIn:
      m_published = m_client;
      m_state = State::Connected;
      break;
    case LoginResult::Outcome::Refused:
      // A refusal stands until the settings change, which restarts the add-on.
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
      // State and due time stay as they were; Run() goes on to test m_stopping.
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
  lock.unlock();
  const bool arrived = !m_client->GetCatalogue()->channels.empty();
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
  // The maximum means nothing is due by time: after a refusal, say, the thread waits for a
  // notification alone.
  Clock::time_point wake = Clock::time_point::max();
  if (!m_published && (m_state == State::Connecting || m_state == State::Unreachable))
    wake = m_nextLogin;
  if (m_published && m_channelsMissing) wake = std::min(wake, m_nextFetch);
  return wake;
}

void SessionKeeper::Run() {
  try {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
      // One step per pass, in this order: once Kodi is ready, it hears of a new login before
      // missing channels are fetched.
      if (LoginStep(lock) || ReportStep(lock) || ChannelStep(lock)) continue;
      // Compared with copies because a flag may stay set for long: without a session, a pending
      // m_channelsMissing would otherwise end every wait at once.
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
