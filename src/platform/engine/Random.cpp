/*
 * Draws numbers and points from a per-world xorshift state. Every draw goes through NextUInt,
 * directly or by way of Value, so each one advances the shared state and the order of calls
 * decides the results. Restoring a state taken with GetState replays the same sequence.
 */
#include "platform/engine/Random.h"

#include <cmath>

#include "platform/engine/Engine.h"

namespace platform::engine {

namespace {
// Each world draws from its own sequence, so one world's draws never shift another's.
struct RandomState final : WorldService {
    Random::State state = {0x075BCD15u, 0x159A55E5u, 0x1F123BB5u, 0x5491333u};
};

Random::State& WorldState() {
    return Engine::Require().Service<RandomState>().state;
}
}  // namespace

void Random::InitState(int seed) {
    // Knuth's multiplier spreads a small seed over all four words.
    const uint32_t s0 = static_cast<uint32_t>(seed);
    const uint32_t s1 = s0 * 1812433253u + 1u;
    const uint32_t s2 = s1 * 1812433253u + 1u;
    const uint32_t s3 = s2 * 1812433253u + 1u;
    // A seed of 0 still gives s1 = 1, so the state is never all zero, which the xorshift step
    // could not leave.
    WorldState() = {s0, s1, s2, s3};
}

Random::State Random::GetState() {
    return WorldState();
}
void Random::SetState(const State& state) {
    WorldState() = state;
}

uint32_t Random::NextUInt() {
    Random::State& s = WorldState();
    uint32_t t = s.s0 ^ (s.s0 << 11);
    s.s0 = s.s1;
    s.s1 = s.s2;
    s.s2 = s.s3;
    s.s3 = s.s3 ^ (s.s3 >> 19) ^ t ^ (t >> 8);
    return s.s3;
}

float Random::Value() {
    return static_cast<float>(NextUInt() & 0x7FFFFFu) / 8388607.0f;
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Taken in 64 bits so a wide range cannot overflow: Range(-3, 4) has span 7, and a draw of 10
    // gives -3 + 3 = 0.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(NextUInt() % span));
}

Vector2 Random::InsideUnitCircle() {
    const float angle = Value() * 6.2831853f;
    // The root spreads points evenly by area: a draw of 0.25 gives radius 0.5, which encloses a
    // quarter of the disc.
    const float r = std::sqrt(Value());
    return {std::cos(angle) * r, std::sin(angle) * r};
}

Vector3 Random::InsideUnitSphere() {
    // Points outside the sphere are redrawn, so the number of draws per call varies in steps of
    // three.
    for (;;) {
        const Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

}  // namespace platform::engine
