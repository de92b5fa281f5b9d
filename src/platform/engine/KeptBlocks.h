// Memory by size class for what a world makes and ends all the time (tweens, routine frames): a block given
// back is kept and handed out again, so a warm world takes none from the heap. Giving back never allocates
// (each list has room for every block of its size) and so never throws. Under AddressSanitizer a kept
// block is poisoned: a use after its owner ended is still reported.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define PLATFORM_KEPT_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define PLATFORM_KEPT_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define PLATFORM_KEPT_POISON(p, n) ((void)(p), (void)(n))
#define PLATFORM_KEPT_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace platform::engine::detail {

class KeptBlocks {
public:
    static constexpr size_t kStep = 64;
    // The class of blocks that hold `bytes`.
    static constexpr size_t ClassOf(size_t bytes) { return (bytes + kStep - 1) / kStep; }

    KeptBlocks() = default;
    KeptBlocks(const KeptBlocks&) = delete;
    KeptBlocks& operator=(const KeptBlocks&) = delete;
    // Blocks still out are their holders' to free (with ::operator delete) once this is gone.
    ~KeptBlocks() {
        for (List& list : m_lists) {
            for (void* block : list.kept) {
                PLATFORM_KEPT_UNPOISON(block, list.bytes);
                ::operator delete(block);
            }
        }
    }

    void* Take(size_t blockClass) {
        if (blockClass >= m_lists.size()) m_lists.resize(blockClass + 1);
        List& list = m_lists[blockClass];
        list.bytes = blockClass * kStep;
        if (!list.kept.empty()) {
            void* block = list.kept.back();
            list.kept.pop_back();
            PLATFORM_KEPT_UNPOISON(block, list.bytes);
            return block;
        }
        void* block = ::operator new(list.bytes);
        ++list.made;
        if (list.kept.capacity() < list.made) list.kept.reserve(list.made * 2);
        return block;
    }
    void Give(void* block, size_t blockClass) noexcept {
        List& list = m_lists[blockClass];
        list.kept.push_back(block);
        PLATFORM_KEPT_POISON(block, list.bytes);
    }

private:
    struct List {
        std::vector<void*> kept;
        size_t made = 0;
        size_t bytes = 0;
    };
    std::vector<List> m_lists;
};

}  // namespace platform::engine::detail
