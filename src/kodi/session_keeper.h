// SPDX-License-Identifier: GPL-2.0-or-later
// The service session of the Kodi front-end. The first login runs as the add-on starts, so that
// Kodi's first questions find a session; a service that is down then is tried again by a
// thread of its own until it is back, and a channel list that could not be fetched likewise.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "DuneloTV.h"

class SessionKeeper {
 public:
  enum class State { Connecting, Connected, Unreachable, Refused };

  struct Events {
    // Each change of state, once, from the keeper's thread.
    std::function<void(State)> stateChanged;
    // The channel list arrived after the host was told there was none.
    std::function<void()> channelsArrived;
  };

  // Logs in once before it returns (within the client's deadline).
  SessionKeeper(std::string login, std::string password, DuneloTV::Options options, Events events,
                std::chrono::milliseconds retryInterval = std::chrono::seconds(5));
  // Stops the thread; a login under way ends within the client's own deadline.
  ~SessionKeeper();
  SessionKeeper(const SessionKeeper&) = delete;
  SessionKeeper& operator=(const SessionKeeper&) = delete;

  // The logged-in client, or null while there is none.
  std::shared_ptr<DuneloTV> Client() const;
  // Tells the keeper that a call found no channel list, so that it fetches one and says when.
  void ChannelsMissing();

 private:
  // Whether to go on: false once logged in or refused.
  bool TryLogin();
  void Run();
  bool Wait();  // false once stopping
  void Enter(State state);

  const std::string m_login;
  const std::string m_password;
  const DuneloTV::Options m_options;
  const Events m_events;
  const std::chrono::milliseconds m_retryInterval;

  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  std::shared_ptr<DuneloTV> m_client;  // guarded by m_mutex
  bool m_stopping = false;             // guarded by m_mutex
  bool m_channelsMissing = false;      // guarded by m_mutex
  State m_state = State::Connecting;   // the constructor's, then the keeper's thread's
  std::thread m_thread;
};
