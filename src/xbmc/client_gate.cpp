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

ClientGate::Call::Call(ClientGate* gate, std::shared_ptr<DuneloTV> client, CHelper_libXBMC_pvr* pvr)
    : m_gate(gate), m_client(std::move(client)), m_pvr(pvr) {}

ClientGate::Call::Call(Call&& other) noexcept
    : m_gate(other.m_gate), m_client(std::move(other.m_client)), m_pvr(other.m_pvr) {
  // The emptied source no longer has a gate, so its destructor does not take the same call off the
  // count twice.
  other.m_gate = nullptr;
}

ClientGate::Call::~Call() {
  if (!m_gate) return;
  // The client goes before the count: the stop may release what it holds once all are out.
  m_client.reset();
  m_gate->Leave();
}

void ClientGate::SetLog(ADDON::CHelper_libXBMC_addon* log) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_log = log;
}

void ClientGate::Open(std::shared_ptr<DuneloTV> client, CHelper_libXBMC_pvr* pvr) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_client = std::move(client);
  m_pvr = pvr;
}

bool ClientGate::IsOpen() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_client != nullptr;
}

ClientGate::Call ClientGate::Enter() {
  std::lock_guard<std::mutex> lock(m_mutex);
  // An empty Call has no gate and was not counted, so its destructor leaves the count alone.
  if (!m_client) return Call();
  ++m_inside;
  return Call(this, m_client, m_pvr);
}

void ClientGate::Leave() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    --m_inside;
  }
  m_left.notify_all();
}

ClientGate::Closed ClientGate::Close(std::chrono::milliseconds bound) {
  Closed closed;
  std::unique_lock<std::mutex> lock(m_mutex);
  closed.client = std::move(m_client);
  m_log = nullptr;
  m_pvr = nullptr;
  if (!closed.client) return closed;
  // Cancel runs without the mutex, because Leave and Log take it too: calls on their way out would
  // block.
  lock.unlock();
  closed.client->Cancel();
  lock.lock();
  // With nobody inside this returns true at once; false means the bound passed with calls still
  // in.
  closed.drained = m_left.wait_for(lock, bound, [this] { return m_inside == 0; });
  return closed;
}

void ClientGate::Log(LogLevel level, const std::string& message) {
  // Held while the host writes the line, so that a stop cannot take the helper away under it.
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_log) m_log->Log(HostLevel(level), "%s", message.c_str());
}
