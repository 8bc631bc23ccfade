// SPDX-License-Identifier: GPL-2.0-or-later
// Memory a large answer took goes back to the system once it is read, rather than staying
// with the process for good: glibc keeps freed memory in its heap otherwise.
#pragma once

#include <cstddef>

// After an answer (or the entries of a window) of `bytes` is let go.
void ReturnFreedMemory(std::size_t bytes);
