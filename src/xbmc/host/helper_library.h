// SPDX-License-Identifier: GPL-2.0-or-later
// A host helper library opened with the dynamic loader, closed when the object goes.
#pragma once

#include <cstddef>
#include <string>

class HelperLibrary {
 public:
  HelperLibrary() = default;
  ~HelperLibrary();
  HelperLibrary(const HelperLibrary&) = delete;
  HelperLibrary& operator=(const HelperLibrary&) = delete;

  // Opens the library; on failure prints "Unable to load %s\n" with the loader's text.
  bool Open(const std::string& path);
  // Resolves `count` symbols in order into `slots`; at the first missing one prints
  // "Unable to assign function %s\n" with the loader's text and stops.
  bool ResolveAll(const char* const* names, std::size_t count, void** slots);
  bool IsOpen() const { return m_handle != nullptr; }

 private:
  void* m_handle = nullptr;
};

// The directory under the helper base path that holds a helper library, and its file name.
std::string HelperLibraryPath(const char* basePath, const char* folder, const char* library);
