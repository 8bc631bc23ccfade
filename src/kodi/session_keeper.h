// SPDX-License-Identifier: GPL-2.0-or-later
// The service session of the Kodi front-end, kept up by a thread of its own so that Kodi
// never waits for the service: the first login and every retry run there, and a channel list
// that could not be fetched is fetched there until it arrives. Kodi's calls find a client
// only once it holds a session, and answer an error until then, as during an outage. An account
// saved in the settings is taken at once: the keeper logs in again with it, whatever the state.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "DuneloTV.h"
#include "saved_account.h"

class SessionKeeper {
 public:
  enum class State { Connecting, Connected, Unreachable, Refused, MissingSetting };

  struct Events {
    // Each change of state once, from the keeper's thread, and only after HostReady():
    // `serviceWords` are the service's own words for a refusal.
    std::function<void(State, const std::string& serviceWords)> stateChanged;
    // The channel list arrived after a call had found none, or after a login with another
    // account.
    std::function<void()> channelsArrived;
    // The account saved in the settings now; none while it cannot be read. Asked from the
    // keeper's thread every `accountInterval`.
    std::function<std::optional<SavedAccount>()> savedAccount;
  };

  // Starts the thread; sends nothing itself.
  SessionKeeper(std::string login, std::string password, DuneloTV::Options options, Events events,
                std::chrono::milliseconds retryInterval = std::chrono::seconds(5),
                std::chrono::milliseconds accountInterval = std::chrono::seconds(1));
  // Cancels what is in flight and stops the thread: quick, whatever the service does. No
  // event is sent once this has begun. The client's logout follows when its last user lets go.
  ~SessionKeeper();
  SessionKeeper(const SessionKeeper&) = delete;
  SessionKeeper& operator=(const SessionKeeper&) = delete;

  // The logged-in client, or null while there is none.
  std::shared_ptr<DuneloTV> Client() const;
  // The state of the session now, with the service's words for a refusal.
  State Current(std::string* serviceWords = nullptr) const;
  // The host can take events now (it has the instance the keeper serves).
  void HostReady();
  // Tells the keeper that a call found no channel list, so that it fetches one and says when.
  void ChannelsMissing();

 private:
  using Clock = std::chrono::steady_clock;
  // Each step runs with m_mutex held and may drop it around the service or the host.
  bool AccountStep(std::unique_lock<std::mutex>& lock);
  bool LoginStep(std::unique_lock<std::mutex>& lock);
  bool ReportStep(std::unique_lock<std::mutex>& lock);
  bool ChannelStep(std::unique_lock<std::mutex>& lock);
  Clock::time_point NextWake() const;
  void Run();

  const DuneloTV::Options m_options;
  const Events m_events;
  const std::chrono::milliseconds m_retryInterval;
  const std::chrono::milliseconds m_accountInterval;

  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  // All guarded by m_mutex; changed by the keeper's thread only.
  SavedAccount m_account;
  std::shared_ptr<DuneloTV> m_client;  // the client of m_account, published once logged in
  std::shared_ptr<DuneloTV> m_published;
  bool m_stopping = false;
  bool m_hostReady = false;
  bool m_channelsMissing = false;
  bool m_channelsArrived = false;  // to be told
  State m_state = State::Connecting;
  State m_reported = State::Connecting;
  std::string m_serviceWords;
  Clock::time_point m_nextLogin;
  Clock::time_point m_nextFetch;
  Clock::time_point m_nextAccountLook;
  std::thread m_thread;
};
