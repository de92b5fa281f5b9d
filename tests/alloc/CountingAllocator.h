// Counts the heap allocations of the whole process: every form of operator new, and malloc, calloc and
// realloc (under the sanitizers, which bring their own malloc, only operator new). Linked into a program,
// CountingAllocator.cpp replaces the global allocation functions; nothing else changes.
#pragma once

#include <cstdint>

namespace alloc_count {

// Allocations so far, on any thread.
uint64_t Allocations();
// Whether malloc and its family are counted too (false under the sanitizers).
bool CountsMalloc();

}  // namespace alloc_count
