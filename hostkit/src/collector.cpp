// SPDX-License-Identifier: GPL-2.0-or-later
#include <mutex>
#include <set>
#include <utility>

#include "collector_registry.h"

namespace hostkit {
namespace {

// Keeps the addresses of the collectors now alive in one set, guarded by one mutex. Construction
// adds an object and destruction removes it. A delivery casts the handle's dataAddress to a
// Collector only after finding it in that set.
std::mutex& RegistryMutex() {
  static std::mutex mutex;
  return mutex;
}

std::set<const void*>& LiveCollectors() {
  static std::set<const void*> live;
  return live;
}

}  // namespace

Collector::Collector() : handle_{nullptr, this, 0} {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  LiveCollectors().insert(this);
}

Collector::~Collector() {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  LiveCollectors().erase(this);
}

// The delegated constructor registers the new object and sets its own handle first; the assignment
// then moves contents only, so a handle keeps naming the object it was made for.
Collector::Collector(Collector&& other) : Collector() { *this = std::move(other); }

Collector& Collector::operator=(Collector&& other) {
  if (this == &other) return *this;
  std::lock_guard<std::mutex> lock(RegistryMutex());
  channels = std::move(other.channels);
  groups = std::move(other.groups);
  members = std::move(other.members);
  epg = std::move(other.epg);
  foreignHandles = other.foreignHandles;
  return *this;
}

namespace detail {

bool DeliverToCollector(ADDON_HANDLE handle, const std::function<void(Collector&)>& deliver) {
  if (handle == nullptr) return false;
  std::lock_guard<std::mutex> lock(RegistryMutex());
  if (LiveCollectors().count(handle->dataAddress) == 0) return false;
  auto& collector = *static_cast<Collector*>(handle->dataAddress);
  if (handle != collector.Handle()) ++collector.foreignHandles;
  // Runs with the registry mutex held. That mutex is not recursive, so deliver must not create,
  // destroy or move a Collector.
  deliver(collector);
  return true;
}

}  // namespace detail
}  // namespace hostkit
