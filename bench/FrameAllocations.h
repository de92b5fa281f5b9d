// Allocations per frame beside a frame benchmark's time: made before the timed loop, reported after it as
// the "allocs_per_frame" counter (every bench program links the counting allocator).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "alloc/CountingAllocator.h"

namespace bench {

class FrameAllocations {
public:
    FrameAllocations() : m_start(alloc_count::Allocations()) {}

    void Report(benchmark::State& state) const {
        const auto made = static_cast<double>(alloc_count::Allocations() - m_start);
        const auto frames = static_cast<double>(state.iterations());
        state.counters["allocs_per_frame"] = frames > 0 ? made / frames : 0;
    }

private:
    uint64_t m_start;
};

}  // namespace bench
