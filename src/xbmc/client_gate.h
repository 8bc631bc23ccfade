// SPDX-License-Identifier: GPL-2.0-or-later
// The service client as the entry points reach it, with the calls in flight counted: the
// host may stop the add-on while its other threads still wait on the service, so the stop
// cancels those calls and waits for them to leave before anything they use goes away.
//
// Each start is an instance of its own: its calls are counted apart, so a stop waits only for
// the calls of the instance it stops, and the log lines of a call that outlived its stop go
// nowhere, not into the log of the instance started after it.
#pragma once

#include <atomic>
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
  struct Instance;

 public:
  // One entry point's hold on the client and the PVR helper; empty while the add-on is not
  // running. Leaving (destruction) lets a waiting stop go on.
  class Call {
   public:
    Call() = default;
    Call(Call&& other) noexcept = default;
    Call& operator=(Call&&) = delete;
    ~Call();
    explicit operator bool() const { return m_client != nullptr; }
    DuneloTV* operator->() const { return m_client.get(); }
    CHelper_libXBMC_pvr& Pvr() const { return *m_pvr; }
    // Whether the stop of this call's instance has begun: from then on nothing more goes to
    // the host.
    bool Stopping() const;

   private:
    friend class ClientGate;
    Call(std::shared_ptr<Instance> instance, std::shared_ptr<DuneloTV> client,
         CHelper_libXBMC_pvr* pvr);
    std::shared_ptr<Instance> m_instance;
    std::shared_ptr<DuneloTV> m_client;
    CHelper_libXBMC_pvr* m_pvr = nullptr;
  };

  // Begins an instance whose log lines go to `log` until it is closed; the sink is the one
  // its client writes through, its login at the start included.
  LogSink Begin(ADDON::CHelper_libXBMC_addon* log);
  // Lets calls into the instance begun last.
  void Open(std::shared_ptr<DuneloTV> client, CHelper_libXBMC_pvr* pvr);
  bool IsOpen() const;
  Call Enter();
  // Lets no call in any more, cancels those of the instance in flight and waits up to `bound`
  // for them to leave. `drained` says whether they did; the client is handed back for the
  // caller to let go (its last holder logs out).
  struct Closed {
    bool drained = true;
    std::shared_ptr<DuneloTV> client;
  };
  Closed Close(std::chrono::milliseconds bound);

 private:
  mutable std::mutex m_mutex;
  std::shared_ptr<Instance> m_current;  // guarded by m_mutex
};
