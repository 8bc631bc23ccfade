// SPDX-License-Identifier: GPL-2.0-or-later
#include "client_gate.h"

namespace {
// Shares one client among the host's threads behind a mutex and counts the calls that are using
// it. Enter hands out a Call with its own reference to the client, and the Call's destructor gives
// back first that reference, then the count through Leave. Close empties the gate before it
// cancels, so no new call slips in while it waits for the count to fall to zero.
ADDON::addon_log HostLevel(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return ADDON::LOG_DEBUG;
    case LogLevel::Info:
      return ADDON::LOG_INFO;
    case LogLevel::Notice:
      return ADDON::LOG_NOTICE;
    case LogLevel::Error:
      break;
  }
  return ADDON::LOG_ERROR;
}
}  // namespace

struct ClientGate::Instance {
  std::mutex mutex;
  std::condition_variable left;
  // Guarded by the gate's mutex, and taken away by the stop.
  std::shared_ptr<DuneloTV> client;
  CHelper_libXBMC_pvr* pvr = nullptr;
  // Guarded by mutex.
  ADDON::CHelper_libXBMC_addon* log = nullptr;
  std::size_t inside = 0;
  // Set once its stop has begun; read between the entries a call hands to the host.
  std::atomic<bool> stopping{false};

  void Log(LogLevel level, const std::string& message) {
    // Held while the host writes the line, so that a stop cannot take the helper away under it.
    std::lock_guard<std::mutex> lock(mutex);
    if (log) log->Log(HostLevel(level), "%s", message.c_str());
  }
  void Leave() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      --inside;
    }
    left.notify_all();
  }
};

ClientGate::Call::Call(std::shared_ptr<Instance> instance, std::shared_ptr<DuneloTV> client,
                       CHelper_libXBMC_pvr* pvr)
    : m_instance(std::move(instance)), m_client(std::move(client)), m_pvr(pvr) {}

ClientGate::Call::~Call() {
  if (!m_instance) return;
  // The client goes before the count: the stop may release what it holds once all are out.
  m_client.reset();
  m_instance->Leave();
}

bool ClientGate::Call::Stopping() const { return !m_instance || m_instance->stopping.load(); }

LogSink ClientGate::Begin(ADDON::CHelper_libXBMC_addon* log) {
  auto instance = std::make_shared<Instance>();
  instance->log = log;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_current = instance;
  }
  // Weak: the client the sink belongs to is held by the instance's calls.
  return [weak = std::weak_ptr<Instance>(instance)](LogLevel level, const std::string& message) {
    if (const auto instance = weak.lock()) instance->Log(level, message);
  };
}

void ClientGate::Open(std::shared_ptr<DuneloTV> client, CHelper_libXBMC_pvr* pvr) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_current) return;
  m_current->client = std::move(client);
  m_current->pvr = pvr;
}

bool ClientGate::IsOpen() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_current && m_current->client;
}

ClientGate::Call ClientGate::Enter() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_current || !m_current->client) return Call();
  {
    std::lock_guard<std::mutex> count(m_current->mutex);
    ++m_current->inside;
  }
  return Call(m_current, m_current->client, m_current->pvr);
}

ClientGate::Closed ClientGate::Close(std::chrono::milliseconds bound) {
  Closed closed;
  std::shared_ptr<Instance> instance;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    instance = std::move(m_current);
    if (!instance) return closed;
    closed.client = std::move(instance->client);
    instance->pvr = nullptr;
  }
  std::unique_lock<std::mutex> lock(instance->mutex);
  instance->stopping.store(true);
  instance->log = nullptr;
  if (!closed.client) return closed;
  lock.unlock();
  closed.client->Cancel();
  lock.lock();
  closed.drained = instance->left.wait_for(lock, bound, [&] { return instance->inside == 0; });
  return closed;
}
