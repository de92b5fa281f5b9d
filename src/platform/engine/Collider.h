// Trigger-physics shapes: the Collider base and its sphere, box and capsule forms, placed by their Transform.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Renderer.h"  // Bounds
#include "platform/engine/Transform.h"

namespace platform::engine {

class GameObject;

namespace detail {
class PhysicsWorld;
}

// Where an object sits in the world: its Transform's cached placement, which colliders read once per move.
class WorldPlacement {
public:
    static WorldPlacement Of(const Transform& transform) {
        WorldPlacement out;
        out.m_transform = &transform;
        return out;
    }
    // As Of, but false (and nothing placed) when the object or one above it is being destroyed.
    static bool OfLive(const GameObject& object, WorldPlacement& out);

    Vector3 Position() const { return m_transform->Position(); }
    Quaternion Rotation() const { return m_transform->Rotation(); }
    Vector3 LossyScale() const { return m_transform->LossyScale(); }
    // As Transform::TransformPoint.
    Vector3 TransformPoint(Vector3 local) const { return m_transform->TransformPoint(local); }

private:
    const Transform* m_transform = nullptr;
};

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
    ~Collider() override;

    bool IsTrigger() const { return m_isTrigger; }
    void SetIsTrigger(bool isTrigger) {
        if (isTrigger == m_isTrigger) return;
        m_isTrigger = isTrigger;
        if (m_world) detail::CollidersChanged(GetGameObject());  // the world keeps the flag with the bounds
    }

    WorldShape ComputeWorldShape() const;
    // As ComputeWorldShape, but false (and `out` untouched) when the collider or an object above it is being
    // destroyed.
    bool ComputeLiveWorldShape(WorldShape& out) const;
    // World-space box around the shape, from the current Transform.
    engine::Bounds Bounds() const { return ComputeWorldShape().ComputeBounds(); }
    // The point of the shape nearest to `position`; `position` itself when it lies inside.
    Vector3 ClosestPoint(Vector3 position) const { return ComputeWorldShape().ClosestPoint(position); }
    // This collider alone, whatever its layer or trigger flag.
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit* hit = nullptr) const;

protected:
    explicit Collider(WorldShape::Kind kind) : m_kind(kind) {}
    // A shape setter changed the shape: the physics world places it again before its next use.
    void Reshaped() {
        if (m_world) detail::CollidersMoved(GetGameObject());
    }
    // The physics world knows exactly the live colliders; a disabled, deactivated or destroyed one leaves its
    // contacts here, which is where their exits are sent.
    void OnEnable() final;
    void OnDisable() final;

private:
    friend class detail::PhysicsWorld;

    // The shape when the Transform sits at `placement`, written over `out` (only the fields of this kind).
    // By kind rather than virtual, so that the step's loop over every collider makes one call per collider.
    void ShapeAt(const WorldPlacement& placement, WorldShape& out) const;

    WorldShape::Kind m_kind;

    detail::PhysicsWorld* m_world = nullptr;  // the world it is live in, if any
    int32_t m_slot = -1;                      // index in that world's list
    bool m_isTrigger = false;
};

class SphereCollider final : public Collider {
public:
    SphereCollider() : Collider(WorldShape::Kind::Sphere) {}

    Vector3 Center() const { return m_center; }
    void SetCenter(Vector3 center) {
        m_center = center;
        Reshaped();
    }
    float Radius() const { return m_radius; }
    void SetRadius(float radius) {
        m_radius = radius < 0 ? 0 : radius;
        Reshaped();
    }

private:
    friend class Collider;
    friend class detail::PhysicsWorld;
    // The world centre and radius at a placement, as the shape has them. Inline, so that the physics step
    // keeps them in registers.
    struct Placed {
        Vector3 center;
        float radius;
    };
    Placed PlacedAt(const WorldPlacement& placement) const;
    void ShapeAt(const WorldPlacement& placement, WorldShape& out) const;

    Vector3 m_center{0, 0, 0};
    float m_radius = 0.5f;
};

inline SphereCollider::Placed SphereCollider::PlacedAt(const WorldPlacement& p) const {
    const Vector3 center = m_center == Vector3(0, 0, 0) ? p.Position() : p.TransformPoint(m_center);
    const Vector3 scale = p.LossyScale();
    return {center, m_radius * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)})};
}

class BoxCollider final : public Collider {
public:
    BoxCollider() : Collider(WorldShape::Kind::Box) {}

    Vector3 Center() const { return m_center; }
    void SetCenter(Vector3 center) {
        m_center = center;
        Reshaped();
    }
    Vector3 Size() const { return m_size; }
    void SetSize(Vector3 size) {
        m_size = glm::abs(size);
        Reshaped();
    }

private:
    friend class Collider;
    void ShapeAt(const WorldPlacement& placement, WorldShape& out) const;

    Vector3 m_center{0, 0, 0};
    Vector3 m_size{1, 1, 1};
};

// A segment swept by a sphere: `Height` is the full length including both caps, along the local `Direction`.
class CapsuleCollider final : public Collider {
public:
    CapsuleCollider() : Collider(WorldShape::Kind::Capsule) {}

    enum class Axis { X = 0, Y = 1, Z = 2 };

    Vector3 Center() const { return m_center; }
    void SetCenter(Vector3 center) {
        m_center = center;
        Reshaped();
    }
    float Radius() const { return m_radius; }
    void SetRadius(float radius) {
        m_radius = radius < 0 ? 0 : radius;
        Reshaped();
    }
    float Height() const { return m_height; }
    void SetHeight(float height) {
        m_height = height < 0 ? 0 : height;
        Reshaped();
    }
    Axis Direction() const { return m_direction; }
    void SetDirection(Axis axis) {
        m_direction = axis;
        Reshaped();
    }

private:
    friend class Collider;
    void ShapeAt(const WorldPlacement& placement, WorldShape& out) const;

    Vector3 m_center{0, 0, 0};
    float m_radius = 0.5f;
    float m_height = 2.0f;
    Axis m_direction = Axis::Y;
};

}  // namespace platform::engine
