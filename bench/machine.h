// SPDX-License-Identifier: GPL-2.0-or-later
// The machine and libraries a run was measured on, for the report's header.
#pragma once

#include <string>

namespace bench {

struct Machine {
  std::string cpu;  // model name
  int cores = 0;    // usable by this process, as nproc counts them
  std::string kernel;
  std::string curl;
  std::string jsoncpp;
};

Machine DescribeMachine();

}  // namespace bench
