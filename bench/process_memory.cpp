// SPDX-License-Identifier: GPL-2.0-or-later
#include "process_memory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace bench::memory {
namespace {

// Reads and resets this process's resident figures through /proc/self. Fd closes its descriptor on
// every way out, exceptions included, and the text is parsed in a stack buffer, so a successful
// reading needs no heap.
class Fd {
 public:
  Fd(const char* path, int flags) : fd_(open(path, flags | O_CLOEXEC)) {}
  ~Fd() {
    if (fd_ >= 0) {
      close(fd_);
    }
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

// The value of a "Name:   1234 kB" line of /proc/self/status, in bytes.
std::int64_t StatusBytes(const char* name) {
  char text[8192];
  const Fd status("/proc/self/status", O_RDONLY);
  // One byte is held back for the terminator that the string functions below rely on.
  ssize_t length = status.Get() >= 0 ? read(status.Get(), text, sizeof text - 1) : -1;
  if (length <= 0) {
    throw std::runtime_error("cannot read /proc/self/status");
  }
  text[length] = '\0';
  const size_t nameLength = std::strlen(name);
  for (const char* line = text; line != nullptr && *line != '\0';) {
    // The colon must follow at once, so a longer field name starting the same way does not match.
    // "VmRSS:   1234 kB" gives 1234 * 1024 = 1,263,616.
    if (std::strncmp(line, name, nameLength) == 0 && line[nameLength] == ':') {
      return std::strtoll(line + nameLength + 1, nullptr, 10) * 1024;
    }
    line = std::strchr(line, '\n');
    line = line != nullptr ? line + 1 : nullptr;
  }
  throw std::runtime_error(std::string("no ") + name + " in /proc/self/status");
}

}  // namespace

std::int64_t ResidentBytes() { return StatusBytes("VmRSS"); }

std::int64_t PeakResidentBytes() { return StatusBytes("VmHWM"); }

void ResetPeakResident() {
  const Fd refs("/proc/self/clear_refs", O_WRONLY);
  // Linux takes "5" here as the request to reset VmHWM.
  if (refs.Get() < 0 || write(refs.Get(), "5", 1) != 1) {
    throw std::runtime_error("cannot reset the peak resident size through /proc/self/clear_refs");
  }
}

}  // namespace bench::memory
