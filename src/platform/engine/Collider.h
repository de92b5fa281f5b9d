// Trigger-physics shapes: the Collider base and its sphere, box and capsule forms, placed by their Transform.
#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Renderer.h"  // Bounds

namespace platform::engine {

namespace detail {
class PhysicsWorld;
}

// The nearest hit of a ray.
struct RaycastHit {
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};
    float distance = 0;
    Collider* collider = nullptr;
};

// A collider's shape in world space, as the physics world tests it. Scale is the Transform's lossy scale;
// a sphere takes the largest axis, a capsule's radius the larger of its two cross axes.
struct WorldShape {
    enum class Kind : uint8_t { Sphere, Box, Capsule };
    Kind kind = Kind::Sphere;
    Vector3 center{0, 0, 0};                 // sphere and box centre
    float radius = 0;                        // sphere and capsule
    Quaternion rotation = Math::Identity();  // box axes
    Vector3 halfExtents{0, 0, 0};            // box
    Vector3 segmentA{0, 0, 0};               // capsule: centres of the two end caps
    Vector3 segmentB{0, 0, 0};

    Bounds ComputeBounds() const;
    // Touching counts as overlapping.
    bool Overlaps(const WorldShape& other) const;
    Vector3 ClosestPoint(Vector3 point) const;
    // First entry of the ray (unit direction) within maxDistance. A ray that starts inside the shape misses it.
    bool Raycast(Vector3 origin, Vector3 unitDirection, float maxDistance, float* distance, Vector3* normal) const;
};

class Collider : public Component {
public:
    bool IsTrigger() const { return m_isTrigger; }
    void SetIsTrigger(bool isTrigger) { m_isTrigger = isTrigger; }

    virtual WorldShape ComputeWorldShape() const = 0;
    // World-space box around the shape, from the current Transform.
    engine::Bounds Bounds() const { return ComputeWorldShape().ComputeBounds(); }
    // The point of the shape nearest to `position`; `position` itself when it lies inside.
    Vector3 ClosestPoint(Vector3 position) const { return ComputeWorldShape().ClosestPoint(position); }
    // This collider alone, whatever its layer or trigger flag.
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit* hit = nullptr) const;

protected:
    Collider() = default;
    // The physics world knows exactly the live colliders; a disabled, deactivated or destroyed one leaves its
    // contacts here, which is where their exits are sent.
    void OnEnable() final;
    void OnDisable() final;

private:
    friend class detail::PhysicsWorld;

    int32_t m_slot = -1;  // index in the physics world's list while live
    bool m_isTrigger = false;
};

class SphereCollider final : public Collider {
public:
    Vector3 Center() const { return m_center; }
    void SetCenter(Vector3 center) { m_center = center; }
    float Radius() const { return m_radius; }
    void SetRadius(float radius) { m_radius = radius < 0 ? 0 : radius; }

    WorldShape ComputeWorldShape() const override;

private:
    Vector3 m_center{0, 0, 0};
    float m_radius = 0.5f;
};

class BoxCollider final : public Collider {
public:
    Vector3 Center() const { return m_center; }
    void SetCenter(Vector3 center) { m_center = center; }
    Vector3 Size() const { return m_size; }
    void SetSize(Vector3 size) { m_size = glm::abs(size); }

    WorldShape ComputeWorldShape() const override;

private:
    Vector3 m_center{0, 0, 0};
    Vector3 m_size{1, 1, 1};
};

// A segment swept by a sphere: `Height` is the full length including both caps, along the local `Direction`.
class CapsuleCollider final : public Collider {
public:
    enum class Axis { X = 0, Y = 1, Z = 2 };

    Vector3 Center() const { return m_center; }
    void SetCenter(Vector3 center) { m_center = center; }
    float Radius() const { return m_radius; }
    void SetRadius(float radius) { m_radius = radius < 0 ? 0 : radius; }
    float Height() const { return m_height; }
    void SetHeight(float height) { m_height = height < 0 ? 0 : height; }
    Axis Direction() const { return m_direction; }
    void SetDirection(Axis axis) { m_direction = axis; }

    WorldShape ComputeWorldShape() const override;

private:
    Vector3 m_center{0, 0, 0};
    float m_radius = 0.5f;
    float m_height = 2.0f;
    Axis m_direction = Axis::Y;
};

}  // namespace platform::engine
