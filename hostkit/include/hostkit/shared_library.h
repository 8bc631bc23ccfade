// SPDX-License-Identifier: GPL-2.0-or-later
// A dlopen handle that closes itself.
#pragma once

#include <memory>
#include <string>

namespace hostkit {

class SharedLibrary {
 public:
  // Throws std::runtime_error with the loader's message when it cannot be opened.
  SharedLibrary(const std::string& path, int flags);

  void* Symbol(const char* name) const;  // null when the library does not export it

  template <typename Fn>
  Fn Function(const char* name) const {
    return reinterpret_cast<Fn>(Symbol(name));
  }

  const std::string& Path() const { return path_; }

 private:
  struct Closer {
    void operator()(void* handle) const;
  };
  std::string path_;
  std::unique_ptr<void, Closer> handle_;
};

}  // namespace hostkit
