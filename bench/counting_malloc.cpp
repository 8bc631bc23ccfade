// SPDX-License-Identifier: GPL-2.0-or-later
// Replaces the C allocator of the whole process with glibc's own, counted. The
// executable exports these, so the dynamic linker binds every library to them,
// even ones opened later with dlopen. Relaxed atomics: the figures are read
// between calls, never used to order anything.
#include <errno.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "heap_counter.h"

extern "C" {
// Hands each allocation request to glibc's internal entry points and keeps three process-wide
// figures: blocks handed out, usable bytes now live, and the highest that total has reached. The
// exported allocators pass their block through Counted, free and realloc take bytes off again, and
// Now and ResetPeak read or restart the figures. Sizes come from malloc_usable_size on both sides,
// so what is added for a block is also what is later taken off.
void* __libc_malloc(size_t size);
void __libc_free(void* pointer);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace {

std::atomic<std::uint64_t> allocations{0};
std::atomic<std::int64_t> liveBytes{0};
std::atomic<std::int64_t> peakBytes{0};

void RaisePeak(std::int64_t live) {
  std::int64_t peak = peakBytes.load(std::memory_order_relaxed);
  // A failed exchange reloads peak, so the loop compares again with the newer value and ends once
  // another thread has stored one at least as high.
  while (live > peak && !peakBytes.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
  }
}

void* Counted(void* pointer) {
  if (pointer != nullptr) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    const auto size = static_cast<std::int64_t>(malloc_usable_size(pointer));
    // fetch_add returns the total from before the addition, hence the second + size: 1000 live and
    // a block of 24 give 1024.
    RaisePeak(liveBytes.fetch_add(size, std::memory_order_relaxed) + size);
  }
  return pointer;
}

void Uncount(void* pointer) {
  if (pointer != nullptr) {
    liveBytes.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(pointer)),
                        std::memory_order_relaxed);
  }
}

bool IsPowerOfTwo(size_t n) { return n != 0 && (n & (n - 1)) == 0; }

size_t PageSize() { return static_cast<size_t>(sysconf(_SC_PAGESIZE)); }

}  // namespace

namespace bench::heap {

Snapshot Now() {
  Snapshot snapshot;
  snapshot.allocations = allocations.load(std::memory_order_relaxed);
  snapshot.liveBytes = liveBytes.load(std::memory_order_relaxed);
  snapshot.peakBytes = peakBytes.load(std::memory_order_relaxed);
  return snapshot;
}

void ResetPeak() {
  peakBytes.store(liveBytes.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

}  // namespace bench::heap

extern "C" {

void* malloc(size_t size) noexcept { return Counted(__libc_malloc(size)); }

void free(void* pointer) noexcept {
  // Has to come before the release, because the size is read from a block that must still be
  // allocated.
  Uncount(pointer);
  __libc_free(pointer);
}

void* calloc(size_t count, size_t size) noexcept { return Counted(__libc_calloc(count, size)); }

void* realloc(void* pointer, size_t size) noexcept {
  const auto before = pointer != nullptr ? malloc_usable_size(pointer) : 0;
  void* moved = __libc_realloc(pointer, size);
  if (moved == nullptr) {
    // glibc frees the block for size 0; any other failure leaves it as it was.
    if (size == 0 && pointer != nullptr) {
      liveBytes.fetch_sub(static_cast<std::int64_t>(before), std::memory_order_relaxed);
    }
    return nullptr;
  }
  // The old size comes off before Counted adds the new one, so the peak does not see both: 100
  // usable bytes grown to 300 raise the total by 200.
  liveBytes.fetch_sub(static_cast<std::int64_t>(before), std::memory_order_relaxed);
  return Counted(moved);
}

void* memalign(size_t alignment, size_t size) noexcept {
  return Counted(__libc_memalign(alignment, size));
}

void* aligned_alloc(size_t alignment, size_t size) noexcept {
  return Counted(__libc_memalign(alignment, size));
}

int posix_memalign(void** result, size_t alignment, size_t size) noexcept {
  // With 8-byte pointers this turns away 4, which is too small, and 24, which is no power of two.
  if (!IsPowerOfTwo(alignment) || alignment % sizeof(void*) != 0) {
    return EINVAL;
  }
  void* pointer = Counted(__libc_memalign(alignment, size));
  if (pointer == nullptr) {
    return ENOMEM;
  }
  *result = pointer;
  return 0;
}

void* valloc(size_t size) noexcept { return Counted(__libc_memalign(PageSize(), size)); }

void* pvalloc(size_t size) noexcept {
  const size_t page = PageSize();
  // Keeps the rounding below from wrapping round. With 4096-byte pages, 5000 becomes 8192.
  if (size > SIZE_MAX - page) {
    errno = ENOMEM;
    return nullptr;
  }
  return Counted(__libc_memalign(page, (size + page - 1) / page * page));
}

}  // extern "C"
