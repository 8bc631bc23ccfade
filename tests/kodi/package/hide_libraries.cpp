// SPDX-License-Identifier: GPL-2.0-or-later
// Runs a program in a mount namespace of its own in which each file named in LIST is an empty
// file (EMPTY bind-mounted over it): a library hidden so is there, but no loader can use it.
// Nothing of it shows outside the namespace, which ends with the program. Takes root.
// Usage: hide_libraries EMPTY LIST -- PROGRAM [ARGUMENT...]
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The status ctest and the test read as "the hiding itself failed", not the program's own.
constexpr int kFailed = 125;

int Fail(const std::string& what) {
  std::cerr << "hide_libraries: " << what << ": " << std::strerror(errno) << "\n";
  return kFailed;
}

std::vector<std::string> MountPoints() {
  std::vector<std::string> points;
  std::ifstream in("/proc/self/mountinfo");
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string id, parent, device, root, point;
    if (fields >> id >> parent >> device >> root >> point) points.push_back(point);
  }
  return points;
}

// Whether any mount still passes what is mounted below it on to another namespace.
bool AnyShared() {
  std::ifstream in("/proc/self/mountinfo");
  for (std::string line; std::getline(in, line);) {
    if (line.find(" shared:") != std::string::npos) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5 || std::string(argv[3]) != "--") {
    std::cerr << "usage: hide_libraries EMPTY LIST -- PROGRAM [ARGUMENT...]\n";
    return 2;
  }
  const std::string empty = argv[1];
  std::ifstream list(argv[2]);
  if (!list) return Fail(std::string("cannot read ") + argv[2]);

  if (::unshare(CLONE_NEWNS) != 0) return Fail("unshare(CLONE_NEWNS)");
  // Private first, or the mounts below would show on the host. In a chroot "/" may be no
  // mount point of its own: then each one it sees.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    for (const std::string& point : MountPoints()) {
      ::mount(nullptr, point.c_str(), nullptr, MS_REC | MS_PRIVATE, nullptr);
    }
  }
  if (AnyShared()) {
    errno = EPERM;
    return Fail("a mount stays shared with the namespace outside");
  }
  std::size_t hidden = 0;
  for (std::string file; std::getline(list, file);) {
    if (file.empty()) continue;
    if (::mount(empty.c_str(), file.c_str(), nullptr, MS_BIND, nullptr) != 0) {
      return Fail("hiding " + file);
    }
    ++hidden;
  }
  std::cerr << "hide_libraries: " << hidden << " files hidden\n";
  ::execv(argv[4], argv + 4);
  return Fail(std::string("exec ") + argv[4]);
}
