// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/helper_registration.h"

HelperRegistration::~HelperRegistration() {
  if (m_library.IsOpen() && m_unregisterMe) m_unregisterMe(m_callbacks, m_registration);
}

bool HelperRegistration::Register(void* callbacks, const char* folder, const char* library,
                                  const char* const* names, std::size_t count, void** slots) {
  m_callbacks = callbacks;
  // The callback block's first member is the helper base path; nothing else of it is read.
  const char* basePath = callbacks ? *static_cast<const char* const*>(callbacks) : nullptr;
  if (!m_library.Open(HelperLibraryPath(basePath, folder, library))) return false;

  const bool resolved = m_library.ResolveAll(names, count, slots);
  // Unregister is kept even when a later symbol is missing: teardown still calls it.
  m_unregisterMe = reinterpret_cast<UnregisterFn>(slots[1]);
  if (!resolved) return false;
  m_registration = reinterpret_cast<RegisterFn>(slots[0])(m_callbacks);
  return m_registration != nullptr;
}
