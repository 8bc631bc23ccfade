// SPDX-License-Identifier: GPL-2.0-or-later
#include "hostkit/capture_stderr.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <stdexcept>

namespace hostkit {
namespace {

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

void FlushStderr() {
  std::cerr.flush();
  std::clog.flush();
  std::fflush(stderr);
}

// Points descriptor 2 at `target` and back again, even when f throws.
class StderrRedirect {
 public:
  explicit StderrRedirect(int target) : saved_(dup(STDERR_FILENO)) {
    if (saved_ < 0 || dup2(target, STDERR_FILENO) < 0) {
      if (saved_ >= 0) close(saved_);
      throw std::runtime_error("cannot redirect standard error");
    }
  }
  ~StderrRedirect() {
    FlushStderr();
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  StderrRedirect(const StderrRedirect&) = delete;
  StderrRedirect& operator=(const StderrRedirect&) = delete;

 private:
  int saved_;
};

std::string ReadAll(FILE* file) {
  std::string text;
  std::rewind(file);
  char chunk[4096];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, got);
  return text;
}

}  // namespace

std::string CaptureStderr(std::function<void()> f) {
  // A file rather than a pipe: f may write more than a pipe holds.
  File sink(std::tmpfile());
  if (!sink) throw std::runtime_error("cannot create a file for standard error");
  FlushStderr();
  {
    StderrRedirect redirect(fileno(sink.get()));
    f();
  }
  return ReadAll(sink.get());
}

}  // namespace hostkit
