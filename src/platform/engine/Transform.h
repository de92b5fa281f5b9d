// Position, rotation and scale of a GameObject relative to its parent, and the hierarchy between objects.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace platform::engine {

namespace detail {
class PhysicsWorld;
// Tells the physics worlds that the colliders of `object` have moved.
void CollidersMoved(const GameObject& object);
// Tells the physics worlds that the layer or trigger flag of the colliders of `object` changed.
void CollidersChanged(const GameObject& object);
}  // namespace detail

class Transform : public Component {
public:
    Vector3 LocalPosition() const { return m_localPosition; }
    void SetLocalPosition(Vector3 p) {
        m_localPosition = p;
        Moved();
    }
    Quaternion LocalRotation() const { return m_localRotation; }
    void SetLocalRotation(Quaternion q) {
        m_localRotation = glm::normalize(q);
        Moved();
    }
    Vector3 LocalScale() const { return m_localScale; }
    void SetLocalScale(Vector3 s) {
        m_localScale = s;
        Moved();
    }
    Vector3 LocalEulerAngles() const { return Math::EulerAngles(m_localRotation); }
    void SetLocalEulerAngles(Vector3 degrees) {
        m_localRotation = Math::Euler(degrees);
        Moved();
    }

    Vector3 Position() const { return World().position; }
    void SetPosition(Vector3 world);
    Quaternion Rotation() const;
    void SetRotation(Quaternion world);
    Vector3 EulerAngles() const { return Math::EulerAngles(Rotation()); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Math::Euler(degrees)); }
    // World scale, ignoring any skew a rotated non-uniform parent would add.
    Vector3 LossyScale() const { return World().lossyScale; }
    void SetPositionAndRotation(Vector3 position, Quaternion rotation);

    Vector3 Forward() const { return Rotation() * Math::Forward(); }
    Vector3 Up() const { return Rotation() * Math::Up(); }
    Vector3 Right() const { return Rotation() * Math::Right(); }
    void SetForward(Vector3 forward) { SetRotation(Math::LookRotation(forward)); }

    // Scale, then rotation, then translation, relative to the parent.
    Matrix4x4 LocalMatrix() const {
        Matrix4x4 m = glm::mat4_cast(m_localRotation);
        m[0] *= m_localScale.x;
        m[1] *= m_localScale.y;
        m[2] *= m_localScale.z;
        m[3] = Vector4(m_localPosition, 1.0f);
        return m;
    }
    Matrix4x4 LocalToWorldMatrix() const { return Matrix(); }
    Matrix4x4 WorldToLocalMatrix() const;
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return glm::inverse(Rotation()) * world; }
    Vector3 TransformVector(Vector3 local) const;

    void Translate(Vector3 delta, bool worldSpace = false);
    // Adds Euler degrees in local space (or world space).
    void Rotate(Vector3 eulerDegrees, bool worldSpace = false);
    void RotateAround(Vector3 point, Vector3 axis, float degrees);
    void LookAt(Vector3 worldTarget, Vector3 worldUp = {0, 1, 0});

    // Hierarchy. Moving keeps the world placement unless worldPositionStays is false.
    Transform* Parent() const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* Root();
    int ChildCount() const;
    Transform* GetChild(int index) const;
    // Direct child by name, or a path "a/b/c" of names.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    bool IsChildOf(const Transform& ancestor) const;
    void DetachChildren();

private:
    friend class GameObject;
    friend class detail::PhysicsWorld;

    // The world placement, worked out from the parent's on the first read after a change: position and
    // lossy scale at once, the rest on demand (a sphere collider needs neither rotation nor matrix).
    struct WorldCache {
        Matrix4x4 matrix;  // local-to-world
        Matrix4x4 inverse;
        Quaternion rotation;
        Vector3 position;
        Vector3 lossyScale;
        bool valid = false;  // position and lossy scale; the flags below count only while this holds
        bool matrixValid = false;
        bool inverseValid = false;
        bool rotationValid = false;
    };
    const WorldCache& World() const {
        if (!m_world.valid) UpdateWorld();
        return m_world;
    }
    const Matrix4x4& Matrix() const;
    void UpdateWorld() const;
    // A stale placement implies stale placements below it, so a change stops where it finds one.
    void Moved() {
        if (m_world.valid) InvalidateTree();
    }
    void InvalidateTree();

    Vector3 m_localPosition{0, 0, 0};
    Quaternion m_localRotation = Math::Identity();
    Vector3 m_localScale{1, 1, 1};
    mutable WorldCache m_world;
    // Colliders of this object listed in a physics world, which hear when the placement changes.
    uint16_t m_listedColliders = 0;
};

}  // namespace platform::engine
