// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <mutex>
#include <random>
#include <string>

namespace emulator {

// Unpredictable hex strings for session ids and stream tokens.
class RandomTokens {
 public:
  RandomTokens();
  std::string Hex(size_t length);

 private:
  std::mutex mutex_;
  std::mt19937_64 engine_;
};

}  // namespace emulator
