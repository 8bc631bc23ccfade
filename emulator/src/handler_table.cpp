// SPDX-License-Identifier: GPL-2.0-or-later
#include "handler_table.h"

namespace emulator {

// Maps function names to handlers under a mutex, with the empty name as the catch-all. Find
// returns a copy, so the caller can run it without the lock while Set or Clear changes the table.
void HandlerTable::Set(const std::string& function, Handler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  handlers_[function] = std::move(handler);
}

void HandlerTable::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  handlers_.clear();
}

Handler HandlerTable::Find(const std::string& function) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = handlers_.find(function);
  if (found == handlers_.end()) {
    found = handlers_.find("");
  }
  return found == handlers_.end() ? Handler() : found->second;
}

}  // namespace emulator
