// SPDX-License-Identifier: GPL-2.0-or-later
#include <string>
#include <vector>

#include "host_program.h"

// Hands the words after the program's name to RunHost and exits with the status it returns.
int main(int argc, char** argv) {
  return pvrhost::RunHost(std::vector<std::string>(argv + 1, argv + argc));
}
