// SPDX-License-Identifier: GPL-2.0-or-later
// The registration with one host helper library: the library opened below the helper base
// path, its symbols resolved, the register function called. Teardown unregisters (with a
// null registration block if none came) and closes the library.
#pragma once

#include <cstddef>

#include "host/helper_library.h"

class HelperRegistration {
 public:
  HelperRegistration() = default;
  ~HelperRegistration();
  HelperRegistration(const HelperRegistration&) = delete;
  HelperRegistration& operator=(const HelperRegistration&) = delete;

  // `names` starts with the register and the unregister function; every name must resolve,
  // in order, into `slots`. True once the register function answered a registration block.
  bool Register(void* callbacks, const char* folder, const char* library, const char* const* names,
                std::size_t count, void** slots);

  // The two blocks passed first in every call into the library.
  void* Callbacks() const { return m_callbacks; }
  void* Registration() const { return m_registration; }

 private:
  using RegisterFn = void* (*)(void*);
  using UnregisterFn = void (*)(void*, void*);

  HelperLibrary m_library;
  void* m_callbacks = nullptr;
  void* m_registration = nullptr;
  UnregisterFn m_unregisterMe = nullptr;
};
