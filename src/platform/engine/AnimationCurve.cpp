/*
 * Builds curves from keyframes and interpolates between them. The constructor and SetKeys sort by
 * time and AddKey inserts in place, so m_keys stays ordered; Evaluate and AddKey rely on that
 * order for their binary searches. Keys sharing a time can come in only through the constructor or
 * SetKeys, since AddKey turns them down.
 */
#include "platform/engine/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace platform::engine {

namespace {
bool ByTime(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}
}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : m_keys(std::move(keys)) {
    std::stable_sort(m_keys.begin(), m_keys.end(), ByTime);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve({Keyframe{t0, v0, 0, 0}});
    // With this slope at both ends the cubic collapses to a line: (0, 1) to (2, 5) gives slope 2,
    // and Evaluate(1) returns 3.
    const float slope = (v1 - v0) / (t1 - t0);
    return AnimationCurve({Keyframe{t0, v0, 0, slope}, Keyframe{t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve({Keyframe{t0, v0, 0, 0}});
    return AnimationCurve({Keyframe{t0, v0, 0, 0}, Keyframe{t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    if (t0 == t1) return AnimationCurve({Keyframe{t0, value, 0, 0}});
    return AnimationCurve({Keyframe{t0, value, 0, 0}, Keyframe{t1, value, 0, 0}});
}

float AnimationCurve::Evaluate(float time) const {
    if (m_keys.empty()) return 0.0f;
    if (m_keys.size() == 1 || time <= m_keys.front().time) return m_keys.front().value;
    if (time >= m_keys.back().time) return m_keys.back().value;

    // First key strictly after `time`; the segment is [it - 1, it].
    const auto it =
        std::upper_bound(m_keys.begin(), m_keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    // The early returns leave `time` strictly between the first and last key, so `it` is neither
    // begin nor end and it - 1 exists.
    const Keyframe& k0 = *(it - 1);
    const Keyframe& k1 = *it;
    const float span = k1.time - k0.time;
    if (span <= 0.0f) return k1.value;
    // A step holds the left value until k1.time; at that exact time the search has moved on to the
    // next key.
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;

    // Hermite basis; tangents are per second, so they scale with the segment's length.
    const float s = (time - k0.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    // Halfway along, the weights are 0.5, 0.125, 0.5 and -0.125, so flat tangents give the mean of
    // the two values.
    return h00 * k0.value + h10 * span * k0.outTangent + h01 * k1.value + h11 * span * k1.inTangent;
}

int AnimationCurve::AddKey(const Keyframe& key) {
    const auto it = std::lower_bound(m_keys.begin(), m_keys.end(), key, ByTime);
    if (it != m_keys.end() && it->time == key.time) return -1;
    const auto index = it - m_keys.begin();
    m_keys.insert(it, key);
    return static_cast<int>(index);
}

int AnimationCurve::AddKey(float time, float value) {
    const int index = AddKey(Keyframe{time, value, 0, 0});
    if (index < 0) return index;
    const size_t i = static_cast<size_t>(index);
    const Keyframe* prev = i > 0 ? &m_keys[i - 1] : nullptr;
    const Keyframe* next = i + 1 < m_keys.size() ? &m_keys[i + 1] : nullptr;
    // Between neighbours (0, 0) and (2, 4) the slope is 2, whatever the new value. With one
    // neighbour it is the slope to that key, and a lone key stays flat. The neighbours' own
    // tangents are not touched.
    float slope = 0.0f;
    if (prev && next) {
        slope = (next->value - prev->value) / (next->time - prev->time);
    } else if (prev) {
        slope = (value - prev->value) / (time - prev->time);
    } else if (next) {
        slope = (next->value - value) / (next->time - time);
    }
    m_keys[i].inTangent = slope;
    m_keys[i].outTangent = slope;
    return index;
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= Length()) return;
    m_keys.erase(m_keys.begin() + index);
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    m_keys = std::move(keys);
    std::stable_sort(m_keys.begin(), m_keys.end(), ByTime);
}

}  // namespace platform::engine
