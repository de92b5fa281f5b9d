// The engine's math conventions on glm: Y up, Z forward, X right; Euler degrees applied Z, then X, then Y.
#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>

#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace platform::engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

namespace Math {

inline constexpr float Deg2Rad = 0.017453292519943295f;
inline constexpr float Rad2Deg = 57.29577951308232f;

inline Vector3 Forward() {
    return {0, 0, 1};
}
inline Vector3 Up() {
    return {0, 1, 0};
}
inline Vector3 Right() {
    return {1, 0, 0};
}

inline Quaternion Identity() {
    return {1, 0, 0, 0};
}

// True when a and b are equal up to float rounding, relative to their size.
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), FLT_MIN * 8.0f);
}

inline float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float InverseLerp(float a, float b, float v) {
    return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}
inline Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistance);

// Rotation by Euler degrees: about Z, then X, then Y.
Quaternion Euler(float x, float y, float z);
inline Quaternion Euler(Vector3 degrees) {
    return Euler(degrees.x, degrees.y, degrees.z);
}
// Euler degrees in [0, 360) that Euler() maps back to the same rotation.
Vector3 EulerAngles(const Quaternion& q);
Quaternion AngleAxis(float degrees, Vector3 axis);
// Rotation whose forward is `forward` and whose up is as close to `up` as possible; identity for a zero forward.
Quaternion LookRotation(Vector3 forward, Vector3 up = {0, 1, 0});
// Angle in degrees between two rotations.
float Angle(const Quaternion& a, const Quaternion& b);
// Angle in degrees between two directions.
float Angle(Vector3 from, Vector3 to);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);

inline Vector3 Rotate(const Quaternion& q, Vector3 v) {
    return q * v;
}

}  // namespace Math
}  // namespace platform::engine
