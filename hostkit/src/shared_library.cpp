// SPDX-License-Identifier: GPL-2.0-or-later
#include "hostkit/shared_library.h"

#include <dlfcn.h>

#include <stdexcept>

namespace hostkit {

// Loads a shared library with dlopen and closes it through this deleter. A failed load throws with
// the path and the loader's reason, so a constructed object starts with an open library.
void SharedLibrary::Closer::operator()(void* handle) const { dlclose(handle); }

SharedLibrary::SharedLibrary(const std::string& path, int flags)
    : path_(path), handle_(dlopen(path.c_str(), flags)) {
  if (!handle_) {
    const char* reason = dlerror();
    throw std::runtime_error("cannot load " + path + ": " +
                             (reason != nullptr ? reason : "unknown error"));
  }
}

// Null when the lookup fails.
void* SharedLibrary::Symbol(const char* name) const { return dlsym(handle_.get(), name); }

}  // namespace hostkit
