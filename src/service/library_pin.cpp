// SPDX-License-Identifier: GPL-2.0-or-later
#include "library_pin.h"

#include <dlfcn.h>

#include <atomic>

namespace {
std::atomic<bool> g_kept{false};
}  // namespace

void KeepLibraryLoaded() noexcept {
  if (g_kept.exchange(true)) return;
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&KeepLibraryLoaded), &info) == 0 || !info.dli_fname) return;
  // RTLD_NODELETE on the loaded copy: the host's dlclose no longer unmaps it, nor libcurl
  // and the rest it depends on. The handle itself is not needed.
  (void)dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

bool LibraryKeptLoaded() noexcept { return g_kept.load(); }
