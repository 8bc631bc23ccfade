// SPDX-License-Identifier: GPL-2.0-or-later
#include "emulation.h"

#include <fstream>

namespace kodi_test {
namespace {

std::string FirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

bool StartsWith(const std::string& text, const std::string& start) {
  return text.rfind(start, 0) == 0;
}

// The machine this program was built for, as uname -m names it ("arm" for every 32-bit ARM);
// "" for one these tests do not know.
std::string BuiltFor() {
#if defined(__aarch64__)
  return "aarch64";
#elif defined(__arm__)
  return "arm";
#elif defined(__x86_64__)
  return "x86_64";
#elif defined(__i386__)
  return "i386";
#else
  return "";
#endif
}

std::string ProbeEmulation() {
  const std::string builtFor = BuiltFor();
  // qemu-user answers uname with the emulated machine; the kernel's own name is in this sysctl
  // (where the kernel has it), which it passes through.
  const std::string kernel = FirstLine("/proc/sys/kernel/arch");
  if (!kernel.empty()) {
    if (RunsNatively(builtFor, kernel)) return "";
    return "built for " + builtFor + " on a kernel for " + kernel + ", so under an emulator";
  }
  // An older kernel: a qemu interpreter registered for this program's machine runs it (none is
  // ever registered for the machine's own). Inside a chroot binfmt_misc may not be mounted.
  const std::string entry = "/proc/sys/fs/binfmt_misc/qemu-" + builtFor;
  if (!builtFor.empty() && FirstLine(entry) == "enabled") {
    return "built for " + builtFor + ", which " + entry + " runs under qemu";
  }
  return "";
}

}  // namespace

bool RunsNatively(const std::string& builtFor, const std::string& kernel) {
  if (builtFor.empty() || kernel == builtFor) return true;
  if (builtFor == "arm") return StartsWith(kernel, "arm") || kernel == "aarch64";
  if (builtFor == "i386") {
    return kernel == "x86_64" ||
           (kernel.size() == 4 && kernel[0] == 'i' && kernel.substr(2) == "86");
  }
  return false;
}

std::string Emulation() {
  // The machine does not change under a running program; the first call probes, thread-safely.
  static const std::string emulation = ProbeEmulation();
  return emulation;
}

}  // namespace kodi_test
