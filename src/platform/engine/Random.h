// The engine's global random generator (xorshift128), one sequence per world (Engine::Current()), with
// its state saved and restored as a value.
#pragma once

#include <cstdint>

#include "platform/engine/Math.h"

namespace platform::engine {

class Random {
public:
    struct State {
        uint32_t s0, s1, s2, s3;
        friend bool operator==(const State&, const State&) = default;
    };

    static void InitState(int seed);
    static State GetState();
    static void SetState(const State& state);

    // In [0, 1], both ends included.
    static float Value();
    // In [min, max], both ends included.
    static float Range(float min, float max);
    // In [min, max): max excluded; min when max <= min.
    static int Range(int min, int max);
    static Vector2 InsideUnitCircle();
    static Vector3 InsideUnitSphere();

    static uint32_t NextUInt();
};

}  // namespace platform::engine
