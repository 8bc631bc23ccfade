// SPDX-License-Identifier: GPL-2.0-or-later
#include "machine.h"

#include <curl/curl.h>
#include <json/version.h>
#include <sched.h>
#include <sys/utsname.h>

#include <fstream>

namespace bench {
namespace {

std::string CpuModel() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string line; std::getline(cpuinfo, line);) {
    if (line.rfind("model name", 0) == 0) {
      const std::size_t colon = line.find(':');
      // Skips the padding after the colon: "model name : X" gives "X".
      const std::size_t text = line.find_first_not_of(" \t", colon + 1);
      return text == std::string::npos ? "" : line.substr(text);
    }
  }
  return "unknown";
}

int UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // Counts the cores in the process's affinity mask, not those installed; 0 means the mask could
  // not be read.
  return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

}  // namespace

Machine DescribeMachine() {
  Machine machine;
  machine.cpu = CpuModel();
  machine.cores = UsableCores();
  utsname names{};
  machine.kernel = uname(&names) == 0 ? names.release : "unknown";
  machine.curl = curl_version();
  // Fixed when the bench is compiled, whereas curl_version asks the library in use.
  machine.jsoncpp = JSONCPP_VERSION_STRING;
  return machine;
}

}  // namespace bench
