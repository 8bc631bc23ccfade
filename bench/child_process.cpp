/*
 * Runs this same program again with other arguments and returns what it wrote to standard output.
 * RunSelf has the child's output led into a pipe, reads that to its end, then collects the exit
 * status and hands the text back only if it is 0. Pipe and FileActions own the system resources,
 * so these are released on the throwing paths too.
 */
#include "child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

// POSIX leaves this declaration to the program. Passing it on gives the child the parent's
// environment.
extern char** environ;

namespace bench {
namespace {

class Pipe {
 public:
  Pipe() {
    if (pipe2(fds_, O_CLOEXEC) != 0) {
      throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    }
  }
  ~Pipe() {
    CloseWriteEnd();
    close(fds_[0]);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  int ReadEnd() const { return fds_[0]; }
  int WriteEnd() const { return fds_[1]; }
  void CloseWriteEnd() {
    // The mark of -1 lets RunSelf close this end early and the destructor run later without
    // closing a descriptor twice.
    if (fds_[1] >= 0) {
      close(fds_[1]);
      fds_[1] = -1;
    }
  }

 private:
  int fds_[2] = {-1, -1};
};

class FileActions {
 public:
  FileActions() { posix_spawn_file_actions_init(&actions_); }
  ~FileActions() { posix_spawn_file_actions_destroy(&actions_); }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
  posix_spawn_file_actions_t* Get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

}  // namespace

std::string RunSelf(const std::vector<std::string>& arguments) {
  static const char* const kSelf = "/proc/self/exe";
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(kSelf));
  for (const std::string& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  // The argument list has no count, so a null pointer must end it.
  argv.push_back(nullptr);

  Pipe output;
  FileActions actions;
  // dup2 clears close-on-exec on the copy, so only standard output survives the exec.
  posix_spawn_file_actions_adddup2(actions.Get(), output.WriteEnd(), STDOUT_FILENO);
  pid_t child = 0;
  // posix_spawn returns its error number, so that value and not errno goes to strerror.
  const int spawned = posix_spawn(&child, kSelf, actions.Get(), nullptr, argv.data(), environ);
  if (spawned != 0) {
    throw std::runtime_error(std::string("posix_spawn: ") + std::strerror(spawned));
  }
  // Must happen before reading: while the parent holds a write end open, read never reports the
  // end and the loop would hang.
  output.CloseWriteEnd();

  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(output.ReadEnd(), buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      break;
    }
    text.append(buffer, static_cast<size_t>(n));
  }
  // Waiting comes after reading, since a child blocked on a full pipe would never exit.
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // WEXITSTATUS means something only after a normal exit, so a child ended by a signal is caught
  // by the first test.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    // Names the first two words, such as "--child catalogue", so the arguments must not be empty.
    throw std::runtime_error("the child run '" + arguments.front() + " " +
                             (arguments.size() > 1 ? arguments[1] : "") + "' failed");
  }
  return text;
}

}  // namespace bench
