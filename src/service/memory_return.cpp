// SPDX-License-Identifier: GPL-2.0-or-later
#include "memory_return.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

void ReturnFreedMemory(std::size_t bytes) {
#ifdef __GLIBC__
  // Small answers leave little behind, and a trim is not free: only large ones are worth it.
  constexpr std::size_t kLargeAnswerBytes = 256 * 1024;
  if (bytes >= kLargeAnswerBytes) malloc_trim(0);
#else
  (void)bytes;
#endif
}
