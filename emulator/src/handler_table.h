// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "emulator/service_emulator.h"

namespace emulator {

using Handler = std::function<Answer(const RecordedRequest&)>;

// Test-supplied replacements for API functions.
class HandlerTable {
 public:
  void Set(const std::string& function, Handler handler);
  void Clear();
  // The handler for `function`, else the catch-all one, else an empty function.
  Handler Find(const std::string& function) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, Handler> handlers_;
};

}  // namespace emulator
