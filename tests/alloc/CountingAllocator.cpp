/*
 * Puts one process-wide counter in front of the heap. The operator new forms and the malloc family
 * each count a request and then go to glibc's own entry points; operator new does not pass through
 * the replaced malloc, so one request counts once. Under a sanitizer the malloc family is left
 * alone and operator new uses the sanitizer's. Releases are not counted and the counter never goes
 * down, so callers compare two readings.
 */
#include "alloc/CountingAllocator.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ALLOC_COUNT_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// Nested because a preprocessor without __has_feature could not parse this condition on the line
// above.
#define ALLOC_COUNT_SANITIZED 1
#endif
#endif

#ifndef ALLOC_COUNT_SANITIZED
// Defined as 0 rather than left undefined, since CountsMalloc uses it as a value.
#define ALLOC_COUNT_SANITIZED 0
#endif

// glibc's own entry points, under the names it exports for allocators that wrap it.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);
}

namespace {

// Constant-initialised, so allocations made by static constructors before main already count
// correctly.
std::atomic<uint64_t> g_allocations{0};

void Count() {
    // Relaxed is enough: the total must be exact, but it orders no other memory.
    g_allocations.fetch_add(1, std::memory_order_relaxed);
}

void* Allocate(size_t size) {
#if ALLOC_COUNT_SANITIZED
    // operator new must give a non-null pointer even for size zero, while malloc(0) may return
    // null, which would be taken for a failure.
    return std::malloc(size ? size : 1);
#else
    return __libc_malloc(size ? size : 1);
#endif
}

void* AllocateAligned(size_t size, std::align_val_t alignment) {
    const auto align = static_cast<size_t>(alignment);
#if ALLOC_COUNT_SANITIZED
    // Rounds the size up to a multiple of the alignment, as aligned_alloc asks: 20 bytes at
    // alignment 16 become 35 / 16 * 16 = 32.
    return std::aligned_alloc(align, (size + align - 1) / align * align);
#else
    return __libc_memalign(align, size ? size : 1);
#endif
}

// Takes aligned and plain blocks alike, so the delete forms can ignore their size and alignment
// arguments.
void Release(void* p) {
#if ALLOC_COUNT_SANITIZED
    std::free(p);
#else
    __libc_free(p);
#endif
}

void* NewOrThrow(size_t size) {
    // Counted before the attempt, so a request that fails counts too.
    Count();
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}

void* NewAlignedOrThrow(size_t size, std::align_val_t alignment) {
    Count();
    if (void* p = AllocateAligned(size, alignment)) return p;
    throw std::bad_alloc();
}

}  // namespace

namespace alloc_count {

uint64_t Allocations() {
    return g_allocations.load(std::memory_order_relaxed);
}

bool CountsMalloc() {
    return !ALLOC_COUNT_SANITIZED;
}

}  // namespace alloc_count

#if !ALLOC_COUNT_SANITIZED
extern "C" {
// malloc, calloc, realloc and free are replaced as a set, so that every block they hand out and
// take back belongs to the same glibc heap.
void* malloc(size_t size) noexcept {
    Count();
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) noexcept {
    Count();
    return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) noexcept {
    // Each call counts once, even when the block shrinks or stays in place.
    Count();
    return __libc_realloc(p, size);
}
void free(void* p) noexcept {
    __libc_free(p);
}
}
#endif

void* operator new(size_t size) {
    return NewOrThrow(size);
}
void* operator new[](size_t size) {
    return NewOrThrow(size);
}
// The nothrow forms skip the throwing helpers and pass a null result on to the caller.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    Count();
    return Allocate(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    Count();
    return Allocate(size);
}
void* operator new(size_t size, std::align_val_t alignment) {
    return NewAlignedOrThrow(size, alignment);
}
void* operator new[](size_t size, std::align_val_t alignment) {
    return NewAlignedOrThrow(size, alignment);
}
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    Count();
    return AllocateAligned(size, alignment);
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    Count();
    return AllocateAligned(size, alignment);
}

void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
void operator delete(void* p, size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, size_t) noexcept {
    Release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    Release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    Release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    Release(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept {
    Release(p);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept {
    Release(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    Release(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    Release(p);
}
