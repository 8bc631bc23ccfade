// SPDX-License-Identifier: GPL-2.0-or-later
// The service client as the entry points reach it, with the calls in flight counted: the
// host may stop the add-on while its other threads still wait on the service, so the stop
// cancels those calls and waits for them to leave before anything they use goes away.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

#include "DuneloTV.h"
#include "host/xbmc_addon_helper.h"
#include "host/xbmc_pvr_helper.h"

class ClientGate {
 public:
  // One entry point's hold on the client and the PVR helper; empty while the add-on is not
  // running. Leaving (destruction) lets a waiting stop go on.
  class Call {
   public:
    Call() = default;
    Call(Call&& other) noexcept;
    Call& operator=(Call&&) = delete;
    ~Call();
    explicit operator bool() const { return m_client != nullptr; }
    DuneloTV* operator->() const { return m_client.get(); }
    CHelper_libXBMC_pvr& Pvr() const { return *m_pvr; }

   private:
    friend class ClientGate;
    Call(ClientGate* gate, std::shared_ptr<DuneloTV> client, CHelper_libXBMC_pvr* pvr);
    ClientGate* m_gate = nullptr;
    std::shared_ptr<DuneloTV> m_client;
    CHelper_libXBMC_pvr* m_pvr = nullptr;
  };

  // Where the client's log lines go until Close, its login at the start included.
  void SetLog(ADDON::CHelper_libXBMC_addon* log);
  // Lets calls in.
  void Open(std::shared_ptr<DuneloTV> client, CHelper_libXBMC_pvr* pvr);
  bool IsOpen() const;
  Call Enter();
  // Lets no call in any more, cancels those in flight and waits up to `bound` for them to
  // leave. `drained` says whether they did; the client is handed back for the caller to let
  // go (its last holder logs out).
  struct Closed {
    bool drained = true;
    std::shared_ptr<DuneloTV> client;
  };
  Closed Close(std::chrono::milliseconds bound);

  // The client's log sink: the host's log while open, nowhere after.
  void Log(LogLevel level, const std::string& message);

 private:
  void Leave();

  mutable std::mutex m_mutex;
  std::condition_variable m_left;
  // All guarded by m_mutex.
  std::shared_ptr<DuneloTV> m_client;
  ADDON::CHelper_libXBMC_addon* m_log = nullptr;
  CHelper_libXBMC_pvr* m_pvr = nullptr;
  std::size_t m_inside = 0;
};
