// SPDX-License-Identifier: GPL-2.0-or-later
#include "session_keeper.h"

SessionKeeper::SessionKeeper(std::string login, std::string password, DuneloTV::Options options,
                             Events events, std::chrono::milliseconds retryInterval)
    : m_login(std::move(login)),
      m_password(std::move(password)),
      m_options(std::move(options)),
      m_events(std::move(events)),
      m_retryInterval(retryInterval) {
  if (TryLogin() || m_state != State::Refused) m_thread = std::thread(&SessionKeeper::Run, this);
}

SessionKeeper::~SessionKeeper() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_all();
  if (m_thread.joinable()) m_thread.join();
  // The client's logout runs here, on the host's thread, within its own short deadline.
}

std::shared_ptr<DuneloTV> SessionKeeper::Client() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_client;
}

void SessionKeeper::ChannelsMissing() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_channelsMissing = true;
  }
  m_wake.notify_all();
}

bool SessionKeeper::Wait() {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_wake.wait_for(lock, m_retryInterval, [this] { return m_stopping; });
  return !m_stopping;
}

void SessionKeeper::Enter(State state) {
  if (state == m_state) return;
  m_state = state;
  if (m_events.stateChanged) m_events.stateChanged(state);
}

bool SessionKeeper::TryLogin() {
  try {
    auto client = std::make_shared<DuneloTV>(m_login, m_password, m_options);
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_client = std::move(client);
    }
    Enter(State::Connected);
    return true;
  } catch (const ServiceUnavailableException&) {
    Enter(State::Unreachable);
  } catch (const AuthFailedException&) {
    // A refusal stands until the settings change, which restarts the add-on.
    Enter(State::Refused);
  } catch (...) {
    Enter(State::Unreachable);
  }
  return false;
}

void SessionKeeper::Run() {
  try {
    while (m_state != State::Connected) {
      if (m_state == State::Refused || !Wait()) return;
      TryLogin();
    }
    const std::shared_ptr<DuneloTV> client = Client();

    // Kodi asks for channels once at the start and again only when told to: a list that
    // could not be fetched then is fetched here until it arrives.
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait(lock, [this] { return m_stopping || m_channelsMissing; });
        if (m_stopping) return;
      }
      while (client->GetCatalogue()->channels.empty()) {
        if (!Wait()) return;
      }
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_channelsMissing = false;
      }
      if (m_events.channelsArrived) m_events.channelsArrived();
    }
  } catch (...) {
    // The keeper's thread ends quietly rather than taking the host down.
  }
}
