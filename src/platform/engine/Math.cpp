/*
 * Computes rotations and vector steps, with angles in degrees at the interface and radians inside.
 * Euler and EulerAngles are a pair: the second takes apart the matrix product that the first
 * builds, so a change of axis order must be made in both. RotateTowards sizes its step with Angle.
 */
#include "platform/engine/Math.h"

namespace platform::engine::Math {

Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistance) {
    const Vector3 delta = target - current;
    const float distance = glm::length(delta);
    // The zero test matters for a negative maxDistance, where equal points would otherwise divide
    // by zero.
    if (distance <= maxDistance || distance == 0.0f) return target;
    return current + delta / distance * maxDistance;
}

Quaternion AngleAxis(float degrees, Vector3 axis) {
    const float len = glm::length(axis);
    if (len == 0.0f) return Identity();
    return glm::angleAxis(degrees * Deg2Rad, axis / len);
}

Quaternion Euler(float x, float y, float z) {
    // Applied to a vector: Z first, then X, then Y.
    return AngleAxis(y, {0, 1, 0}) * AngleAxis(x, {1, 0, 0}) * AngleAxis(z, {0, 0, 1});
}

namespace {
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    // A tiny negative such as -1e-6 plus 360 rounds to 360 in float; this brings it back to 0.
    if (d >= 360.0f) d -= 360.0f;
    return d;
}
}  // namespace

Vector3 EulerAngles(const Quaternion& q) {
    // R = Ry * Rx * Rz; row 1, column 2 of R is -sin(x).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // glm is column-major: m[col][row].
    const float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y;
    float z;
    if (std::fabs(sinX) < 0.9999995f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold all of the remaining turn into Y.
        y = std::atan2(-m[0][2], m[0][0]);
        // Y and Z turn about the same line here, so one angle is enough: Euler(90, 30, 10) comes
        // back as (90, 20, 0).
        z = 0.0f;
    }
    return {Wrap360(x * Rad2Deg), Wrap360(y * Rad2Deg), Wrap360(z * Rad2Deg)};
}

Quaternion LookRotation(Vector3 forward, Vector3 up) {
    if (glm::length(forward) < 1e-6f) return Identity();
    const Vector3 f = glm::normalize(forward);
    Vector3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Forward parallel to up: pick any right that is perpendicular.
        r = glm::cross(std::fabs(f.y) < 0.99f ? Vector3{0, 1, 0} : Vector3{1, 0, 0}, f);
    }
    r = glm::normalize(r);
    const Vector3 u = glm::cross(f, r);
    glm::mat3 basis;
    // The columns are where X, Y and Z end up.
    basis[0] = r;
    basis[1] = u;
    basis[2] = f;
    return glm::normalize(glm::quat_cast(basis));
}

float Angle(const Quaternion& a, const Quaternion& b) {
    const float dot = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    // Rotations within about 0.16 degrees count as equal; fabs makes q and -q the same rotation.
    return dot > 1.0f - 1e-6f ? 0.0f : std::acos(dot) * 2.0f * Rad2Deg;
}

float Angle(Vector3 from, Vector3 to) {
    const float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0.0f;
    return std::acos(std::clamp(glm::dot(from, to) / denom, -1.0f, 1.0f)) * Rad2Deg;
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return glm::slerp(a, b, Clamp01(t));
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // At 90 degrees apart, a maxDegrees of 30 goes a third of the way; the cap prevents overshoot.
    return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

}  // namespace platform::engine::Math
