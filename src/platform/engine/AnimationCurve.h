// A curve of keyframes, evaluated the engine's way: cubic Hermite segments, clamped outside the keys.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace platform::engine {

// A key of a curve. Tangents are slopes (value per second); an infinite tangent makes the segment a step.
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;

    friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are sorted by time; keys sharing a time keep their order.
    explicit AnimationCurve(std::vector<Keyframe> keys);
    AnimationCurve(std::initializer_list<Keyframe> keys) : AnimationCurve(std::vector<Keyframe>(keys)) {}

    // A straight line from (t0, v0) to (t1, v1); a single key when both times are equal.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // An S-curve from (t0, v0) to (t1, v1) with flat ends; a single key when both times are equal.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);

    // 0 without keys, the key's value with one key, the end values outside the key range.
    float Evaluate(float time) const;

    // Index of the new key, or -1 when a key already sits at that time.
    int AddKey(const Keyframe& key);
    // Adds a key whose tangents follow its neighbours, so the curve stays smooth through it.
    int AddKey(float time, float value);
    void RemoveKey(int index);
    void SetKeys(std::vector<Keyframe> keys);

    int Length() const { return static_cast<int>(m_keys.size()); }
    const std::vector<Keyframe>& Keys() const { return m_keys; }
    const Keyframe& operator[](int index) const { return m_keys[static_cast<size_t>(index)]; }

    friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

private:
    std::vector<Keyframe> m_keys;
};

}  // namespace platform::engine
