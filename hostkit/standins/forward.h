// SPDX-License-Identifier: GPL-2.0-or-later
// What both stand-in helper libraries share: the export marker, the way to
// reach the host's callbacks through the block the add-on hands us, and the
// registration block an add-on keeps between register and unregister.
#pragma once

#include <cstdlib>

#include "hostkit/callback_block.h"

#define HOSTKIT_EXPORT extern "C" __attribute__((visibility("default")))

namespace hostkit_standin {

inline const HostKitCallbackBlock* Block(void* callbacks) {
  return static_cast<const HostKitCallbackBlock*>(callbacks);
}

// The host's callback `member`, or null when the block, its table or the entry is missing.
template <typename Api, typename Fn>
Fn Callback(const Api* HostKitCallbackBlock::*table, void* callbacks, Fn Api::*member) {
  const HostKitCallbackBlock* block = Block(callbacks);
  if (block == nullptr || block->*table == nullptr) return nullptr;
  return (block->*table)->*member;
}

template <typename Fn>
Fn AddonCallback(void* callbacks, Fn HostKitAddonApi::*member) {
  return Callback(&HostKitCallbackBlock::addonApi, callbacks, member);
}

template <typename Fn>
Fn PvrCallback(void* callbacks, Fn HostKitPvrApi::*member) {
  return Callback(&HostKitCallbackBlock::pvrApi, callbacks, member);
}

// Only valid after a callback was found, which implies a block.
inline void* HostOf(void* callbacks) { return Block(callbacks)->host; }

// The add-on only checks it for null and hands it back; malloc keeps both
// libraries free of anything that could throw.
struct Registration {
  const void* callbacks;
};

inline void* NewRegistration(void* callbacks) {
  auto* registration = static_cast<Registration*>(std::malloc(sizeof(Registration)));
  if (registration != nullptr) registration->callbacks = callbacks;
  return registration;
}

inline void FreeRegistration(void* registration) { std::free(registration); }

// registerMe/unregisterMe have the same shape in both tables.
template <typename Fn>
void* Register(void* callbacks, Fn registerMe) {
  if (registerMe == nullptr || !registerMe(HostOf(callbacks))) return nullptr;
  return NewRegistration(callbacks);
}

template <typename Fn>
void Unregister(void* callbacks, void* registration, Fn unregisterMe) {
  if (unregisterMe != nullptr) unregisterMe(HostOf(callbacks), registration != nullptr);
  FreeRegistration(registration);
}

}  // namespace hostkit_standin
