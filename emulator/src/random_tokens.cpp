// SPDX-License-Identifier: GPL-2.0-or-later
#include "random_tokens.h"

namespace emulator {

// Seeds one engine from the system's random device, then draws a hex digit from its low four bits
// per character, under a lock because each draw changes its state.
RandomTokens::RandomTokens() {
  std::random_device device;
  std::seed_seq seed{device(), device(), device(), device()};
  engine_.seed(seed);
}

std::string RandomTokens::Hex(size_t length) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(length, '0');
  std::lock_guard<std::mutex> lock(mutex_);
  for (char& c : out) {
    c = kDigits[engine_() & 0xF];
  }
  return out;
}

}  // namespace emulator
