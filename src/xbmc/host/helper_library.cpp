// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/helper_library.h"

#include <dlfcn.h>

#include <cstdio>

namespace {
// Builds a helper library's path for the platform, loads it and looks up its functions, reporting
// failures on stderr. The caller opens first and resolves afterwards, since the lookup needs the
// handle; the addresses found are good only until the destructor closes the library.
const char* LoaderError() {
  const char* text = dlerror();
  // dlerror answers null when no error is pending, and null must not reach a %s.
  return text ? text : "unknown error";
}

// The architecture part of the helper file names, as XBMC names them per platform.
#if defined(__APPLE__)
#if defined(__POWERPC__)
constexpr const char* kHelperArch = "powerpc-osx";
#elif defined(__arm__) || defined(__aarch64__)
constexpr const char* kHelperArch = "arm-osx";
#else
constexpr const char* kHelperArch = "x86-osx";
#endif
#elif defined(__x86_64__)
constexpr const char* kHelperArch = "x86_64-linux";
#elif defined(__i386__)
constexpr const char* kHelperArch = "i486-linux";
#elif defined(__arm__) || defined(__aarch64__)
// XBMC had no 64-bit ARM build: 64-bit ARM takes the ARM name, as the helpers' build does.
constexpr const char* kHelperArch = "arm";
#elif defined(__powerpc64__)
constexpr const char* kHelperArch = "powerpc64-linux";
#elif defined(__powerpc__)
constexpr const char* kHelperArch = "powerpc-linux";
#elif defined(__mips__)
constexpr const char* kHelperArch = "mipsel-linux";
#else
#error "unknown platform: no XBMC helper library name"
#endif
}  // namespace

HelperLibrary::~HelperLibrary() {
  if (m_handle) dlclose(m_handle);
}

bool HelperLibrary::Open(const std::string& path) {
  m_handle = dlopen(path.c_str(), RTLD_LAZY);
  if (!m_handle) {
    fprintf(stderr, "Unable to load %s\n", LoaderError());
    return false;
  }
  return true;
}

bool HelperLibrary::ResolveAll(const char* const* names, std::size_t count, void** slots) {
  for (std::size_t i = 0; i < count; ++i) {
    // Clears any older error, so that the text printed below belongs to this symbol.
    dlerror();
    slots[i] = dlsym(m_handle, names[i]);
    if (!slots[i]) {
      fprintf(stderr, "Unable to assign function %s\n", LoaderError());
      // Slots from the missing symbol on are not filled, so callers pass an array of nulls.
      return false;
    }
  }
  return true;
}

std::string HelperLibraryPath(const char* basePath, const char* folder, const char* library) {
  std::string path = basePath ? basePath : "";
#if defined(_WIN32)
  path += std::string("\\") + folder + "\\" + library + ".dll";
#else
  // On x86-64 Linux, "/base" with "library.xbmc.addon" and "libXBMC_addon" gives
  // "/base/library.xbmc.addon/libXBMC_addon-x86_64-linux.so".
  path += std::string("/") + folder + "/" + library + "-" + kHelperArch + ".so";
#endif
  return path;
}
