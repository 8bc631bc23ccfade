// SPDX-License-Identifier: GPL-2.0-or-later
#include "testkit/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

// Starts a program with fork and exec in a process group of its own, polls until it ends, and can
// stop the whole group. The parent prepares arguments, environment and descriptors before the
// fork; the child branch then only redirects its streams and executes the program. Running() does
// the reaping, and both WaitExit() and Stop() go through it, so status and peak memory are known
// only after one of them has seen the exit. RunProgram() adds temporary files for both outputs and
// reads them back at the end.
extern char** environ;

namespace testkit {
namespace {

// A name in both setEnv and unsetEnv ends up set, because the second loop adds setEnv without
// looking at unsetEnv. Inherited entries that setEnv replaces are left out first, so the child
// doesn't get the name twice.
std::vector<std::string> ChildEnvironment(const LaunchPlan& plan) {
  std::vector<std::string> entries;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    const std::string key = entry.substr(0, entry.find('='));
    const bool unset =
        std::find(plan.unsetEnv.begin(), plan.unsetEnv.end(), key) != plan.unsetEnv.end();
    if (!unset && plan.setEnv.count(key) == 0) {
      entries.push_back(entry);
    }
  }
  for (const auto& [key, value] : plan.setEnv) {
    entries.push_back(key + "=" + value);
  }
  return entries;
}

// The pointers lead into `texts`, which must outlive them and stay unchanged until exec. The
// closing null is how exec finds the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) {
    pointers.push_back(text.data());
  }
  pointers.push_back(nullptr);
  return pointers;
}

// A descriptor closed with the object.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

int OpenForAppend(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
  }
  return fd;
}

// A temporary file for one output stream, removed with the object.
class CaptureFile {
 public:
  CaptureFile() {
    const char* tmp = std::getenv("TMPDIR");
    path_ = std::string(tmp != nullptr ? tmp : "/tmp") + "/testkit-XXXXXX";
    // mkstemp writes the chosen name over the X's in path_ and creates the file. Only the name is
    // needed afterwards, since the child's output is opened by path.
    const int fd = ::mkstemp(path_.data());
    if (fd < 0) throw std::runtime_error("mkstemp failed");
    ::close(fd);
  }
  ~CaptureFile() { ::unlink(path_.c_str()); }
  CaptureFile(const CaptureFile&) = delete;
  CaptureFile& operator=(const CaptureFile&) = delete;

  const std::string& Path() const { return path_; }
  std::string Content() const {
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  std::string path_;
};

}  // namespace

// Throws when a file can't be opened or fork fails. A program that can't be executed shows up
// later, as exit status 127.
ChildProcess::ChildProcess(const LaunchPlan& plan) {
  if (plan.argv.empty()) {
    throw std::runtime_error("ChildProcess: no program");
  }
  // Everything is built before fork: the child only makes async-signal-safe calls.
  std::vector<std::string> args = plan.argv;
  std::vector<std::string> env = ChildEnvironment(plan);
  std::vector<char*> argv = Pointers(args);
  std::vector<char*> envp = Pointers(env);

  // Close-on-exec keeps these descriptors out of the new program; the copies dup2 makes on 0, 1
  // and 2 don't carry that flag and survive.
  const Fd out(OpenForAppend(plan.outputFile.empty() ? "/dev/null" : plan.outputFile));
  const Fd err(plan.inheritError || plan.errorFile.empty() ? -1 : OpenForAppend(plan.errorFile));
  const Fd null(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) {
    throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  }
  if (pid == 0) {
    ::setpgid(0, 0);                     // Stop() signals the whole group
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // a crashed or killed owner takes the child along
    // The death signal covers only an owner that dies after prctl. If it died between fork and
    // prctl, the parent id has already changed, and the child leaves here.
    if (::getppid() != parent) {
      ::_exit(127);
    }
    ::dup2(null.Get(), 0);
    ::dup2(out.Get(), 1);
    if (!plan.inheritError) {
      ::dup2(err.Get() >= 0 ? err.Get() : out.Get(), 2);
    }
    // The flag is cleared in the child's own descriptor table, so the parent's descriptor keeps
    // its setting.
    if (plan.keepFd >= 0) {
      ::fcntl(plan.keepFd, F_SETFD, ::fcntl(plan.keepFd, F_GETFD) & ~FD_CLOEXEC);
    }
    // The output files are already open, so their relative paths count from our directory, while a
    // relative program path containing a slash counts from the new one.
    if (!plan.directory.empty() && ::chdir(plan.directory.c_str()) != 0) {
      ::_exit(127);
    }
    ::execvpe(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::setpgid(pid, pid);  // from this side too, so that it holds before any signal
  pid_ = pid;
}

ChildProcess::~ChildProcess() { Stop(); }

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(other.pid_),
      status_(other.status_),
      reaped_(other.reaped_),
      peakKilobytes_(other.peakKilobytes_) {
  // Without this the moved-from object's destructor would stop the child that now belongs to this
  // one.
  other.pid_ = -1;
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    Stop();
    pid_ = other.pid_;
    status_ = other.status_;
    reaped_ = other.reaped_;
    peakKilobytes_ = other.peakKilobytes_;
    other.pid_ = -1;
  }
  return *this;
}

bool ChildProcess::Running() {
  if (pid_ <= 0 || reaped_) {
    return false;
  }
  int status = 0;
  rusage usage{};
  const pid_t r = ::wait4(pid_, &status, WNOHANG, &usage);
  // ECHILD means there is no such child left to wait for, so it counts as ended too; otherwise
  // WaitExit() would poll until its deadline.
  if (r == pid_ || (r < 0 && errno == ECHILD)) {
    reaped_ = true;
    status_ = status;
    peakKilobytes_ = usage.ru_maxrss;
    return false;
  }
  return true;
}

// The child is checked before the clock, so a zero timeout still returns true for one that has
// already exited.
bool ChildProcess::WaitExit(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (Running()) {
    if (std::chrono::steady_clock::now() >= deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

void ChildProcess::Stop(std::chrono::milliseconds grace) {
  if (pid_ <= 0) {
    return;
  }
  if (Running()) {
    ::kill(-pid_, SIGTERM);
    if (!WaitExit(grace)) {
      ::kill(-pid_, SIGKILL);
      WaitExit(std::chrono::milliseconds(5000));
    }
  }
  // Helpers the child left in its group go too; the group is named after our own child.
  ::kill(-pid_, SIGKILL);
  // Makes a second Stop() return at once. Status and peak memory stay readable.
  pid_ = -1;
}

ProcessResult RunProgram(LaunchPlan plan, std::chrono::milliseconds timeout) {
  CaptureFile out;
  CaptureFile err;
  plan.outputFile = out.Path();
  plan.errorFile = err.Path();
  ProcessResult result;
  // Declared after the capture files, so it is destroyed first: the group is killed before the
  // files are removed.
  ChildProcess child;
  try {
    child = ChildProcess(plan);
  } catch (const std::exception&) {
    return result;
  }
  if (!child.WaitExit(timeout)) {
    result.timedOut = true;
    child.Stop(std::chrono::milliseconds(0));
  } else {
    // A child ended by a signal leaves result.status at -1, with timedOut false.
    const int status = child.ExitStatus();
    // A program that could not be started exits with 127, as from a shell.
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  }
  result.peakKilobytes = child.PeakKilobytes();
  result.out = out.Content();
  result.err = err.Content();
  return result;
}

ProcessResult RunProgram(const std::vector<std::string>& arguments,
                         const std::map<std::string, std::optional<std::string>>& environment,
                         std::chrono::milliseconds timeout, const std::string& directory) {
  LaunchPlan plan;
  plan.argv = arguments;
  plan.directory = directory;
  for (const auto& [name, value] : environment) {
    if (value) {
      plan.setEnv[name] = *value;
    } else {
      plan.unsetEnv.push_back(name);
    }
  }
  return RunProgram(std::move(plan), timeout);
}

std::string Describe(const ProcessResult& result) {
  return "status " + std::to_string(result.status) + (result.timedOut ? " (timed out)" : "") +
         "\n" + result.out + result.err;
}

}  // namespace testkit
