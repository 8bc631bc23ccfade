/*
 * Starts a program with posix_spawn, polls it until it exits or its time is up, and returns its
 * status, output and peak memory. Output goes to two temporary files and not to pipes, so a child
 * that writes a lot cannot block while the parent sleeps between polls. The environment is merged
 * beforehand, and the strings behind argv and envp must live until posix_spawn returns. The files
 * are read after the child has been reaped and are deleted when RunProgram returns.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace testsupport {
namespace {

// A temporary file for one output stream, removed with the object.
class CaptureFile {
 public:
  CaptureFile() {
    path_ = (std::getenv("TMPDIR") != nullptr ? std::string(std::getenv("TMPDIR")) : std::string("/tmp")) +
            "/pvrhost-test-XXXXXX";
    const int fd = mkstemp(path_.data());
    if (fd < 0) throw std::runtime_error("mkstemp failed");
    close(fd);
  }
  ~CaptureFile() { unlink(path_.c_str()); }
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

class SpawnActions {
 public:
  SpawnActions() { posix_spawn_file_actions_init(&actions_); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  posix_spawn_file_actions_t* Get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

std::vector<std::string> MergedEnvironment(const std::map<std::string, std::optional<std::string>>& changes) {
  std::map<std::string, std::string> merged;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    // Splits at the first '=', so "A=b=c" is A with the value "b=c"; an entry without one is
    // dropped.
    const char* equals = std::strchr(*entry, '=');
    if (equals != nullptr) merged[std::string(static_cast<const char*>(*entry), equals)] = equals + 1;
  }
  for (const auto& [name, value] : changes) {
    if (value) {
      merged[name] = *value;
    } else {
      merged.erase(name);
    }
  }
  std::vector<std::string> lines;
  for (const auto& [name, value] : merged) lines.push_back(name + "=" + value);
  return lines;
}

// The result points into `texts`, which must outlive it and not be changed; the closing null marks
// the end for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

ProcessResult RunProgram(const std::vector<std::string>& arguments,
                         const std::map<std::string, std::optional<std::string>>& environment,
                         std::chrono::milliseconds timeout, const std::string& directory) {
  CaptureFile out;
  CaptureFile err;
  SpawnActions actions;
  posix_spawn_file_actions_addopen(actions.Get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // mkstemp has created the file already, so there is no O_CREAT and the mode 0 has no effect.
  posix_spawn_file_actions_addopen(actions.Get(), STDOUT_FILENO, out.Path().c_str(), O_WRONLY | O_TRUNC, 0);
  posix_spawn_file_actions_addopen(actions.Get(), STDERR_FILENO, err.Path().c_str(), O_WRONLY | O_TRUNC, 0);
  // The actions run in the order added, so with a relative TMPDIR the capture files are opened
  // before the directory changes.
  if (!directory.empty()) posix_spawn_file_actions_addchdir_np(actions.Get(), directory.c_str());

  std::vector<std::string> argv = arguments;
  std::vector<std::string> envp = MergedEnvironment(environment);
  std::vector<char*> argvPointers = Pointers(argv);
  std::vector<char*> envpPointers = Pointers(envp);

  ProcessResult result;
  pid_t child = 0;
  // The path is used as given, without a search in PATH, and `arguments` must not be empty. On
  // failure the defaults are returned: status -1 with timedOut false.
  if (posix_spawn(&child, argv.front().c_str(), actions.Get(), nullptr, argvPointers.data(), envpPointers.data()) != 0) {
    return result;
  }
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  rusage usage{};
  for (;;) {
    const pid_t done = wait4(child, &status, WNOHANG, &usage);
    if (done == child) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      // Reaps the killed child so that no zombie stays. waitpid reports no usage, so the peak of a
      // timed-out child is not measured.
      waitpid(child, &status, 0);
      result.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // A child ended by a signal has no exit status and keeps the -1.
  if (!result.timedOut && WIFEXITED(status)) result.status = WEXITSTATUS(status);
  result.peakKilobytes = usage.ru_maxrss;
  result.out = out.Content();
  result.err = err.Content();
  return result;
}

}  // namespace testsupport
