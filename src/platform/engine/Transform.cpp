/*
 * Keeps each object's local placement as the stored truth and derives the world one lazily.
 * Setters change local values and call Moved(), which marks this transform and those below it
 * stale; the next read climbs through the parents and refills the cache. World-space setters first
 * convert through the parent into local values. Hierarchy calls work on the child lists of the
 * GameObjects, which own the children.
 */
#include "platform/engine/Transform.h"

#include <algorithm>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace platform::engine {

Transform* Transform::Parent() const {
    GameObject* p = GetGameObject().Parent();
    return p ? &p->GetTransform() : nullptr;
}

// Reading the parent makes its placement valid before this one becomes so. A valid transform
// therefore has only valid ancestors, which is what lets Moved() stop at a stale one.
void Transform::UpdateWorld() const {
    // The same arithmetic as walking the hierarchy on every read, so kept and fresh numbers agree.
    if (const Transform* parent = Parent()) {
        m_world.position = Vector3(parent->Matrix() * Vector4(m_localPosition, 1.0f));
        m_world.lossyScale = parent->World().lossyScale * m_localScale;
    } else {
        m_world.position = m_localPosition;
        m_world.lossyScale = m_localScale;
    }
    m_world.valid = true;
    // InvalidateTree() clears only the main flag, so these three may still be set from the old
    // placement and must drop before it counts as valid again.
    m_world.matrixValid = false;
    m_world.inverseValid = false;
    m_world.rotationValid = false;
}

const Matrix4x4& Transform::Matrix() const {
    // Comes before the flag test because refreshing a stale placement clears matrixValid;
    // otherwise an outdated matrix could be returned.
    World();
    if (!m_world.matrixValid) {
        const Transform* parent = Parent();
        m_world.matrix = parent ? parent->Matrix() * LocalMatrix() : LocalMatrix();
        m_world.matrixValid = true;
    }
    return m_world.matrix;
}

Quaternion Transform::Rotation() const {
    World();
    if (!m_world.rotationValid) {
        const Transform* parent = Parent();
        // Normalizing at each level keeps rounding errors from building up down a deep hierarchy.
        m_world.rotation = parent ? glm::normalize(parent->Rotation() * m_localRotation) : m_localRotation;
        m_world.rotationValid = true;
    }
    return m_world.rotation;
}

// Recursing through Moved() skips children that are already stale, so several changes with no read
// between them walk the tree once and notify the physics worlds once.
void Transform::InvalidateTree() {
    m_world.valid = false;
    const GameObject& go = GetGameObject();
    if (m_listedColliders) detail::CollidersMoved(go);
    for (const auto& child : go.m_children) child->m_transform->Moved();
}

Matrix4x4 Transform::WorldToLocalMatrix() const {
    const Matrix4x4& matrix = Matrix();
    if (!m_world.inverseValid) {
        m_world.inverse = glm::inverse(matrix);
        m_world.inverseValid = true;
    }
    return m_world.inverse;
}

void Transform::SetPosition(Vector3 world) {
    const Transform* parent = Parent();
    // With an unrotated, unscaled parent at (10,0,0), a world position of (12,0,0) is stored as
    // (2,0,0).
    m_localPosition = parent ? parent->InverseTransformPoint(world) : world;
    Moved();
}

void Transform::SetRotation(Quaternion world) {
    const Transform* parent = Parent();
    // Solves parent * local = world for local: under a parent turned 90 degrees about Y, a world
    // turn of 120 about Y is stored as 30.
    m_localRotation = glm::normalize(parent ? glm::inverse(parent->Rotation()) * world : world);
    Moved();
}

void Transform::SetPositionAndRotation(Vector3 position, Quaternion rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    return Vector3(Matrix() * Vector4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    return Vector3(WorldToLocalMatrix() * Vector4(world, 1.0f));
}

Vector3 Transform::TransformVector(Vector3 local) const {
    // A w of 0 leaves out the translation but keeps scale, which TransformDirection() ignores.
    return Vector3(Matrix() * Vector4(local, 0.0f));
}

void Transform::Translate(Vector3 delta, bool worldSpace) {
    SetPosition(Position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(Vector3 eulerDegrees, bool worldSpace) {
    const Quaternion q = Math::Euler(eulerDegrees);
    if (worldSpace) {
        // Multiplying on the left turns about the world axes; on the right, as below, about the
        // object's own.
        SetRotation(q * Rotation());
    } else {
        SetLocalRotation(m_localRotation * q);
    }
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
    const Quaternion q = Math::AngleAxis(degrees, axis);
    // Turns the offset from the point, then the object by the same amount. About (5,0,0), 180
    // degrees around Y takes (7,0,0) to (3,0,0).
    SetPosition(point + q * (Position() - point));
    SetRotation(q * Rotation());
}

void Transform::LookAt(Vector3 worldTarget, Vector3 worldUp) {
    const Vector3 forward = worldTarget - Position();
    // A target at the object's own position gives no direction, so the rotation stays as it is.
    if (glm::length(forward) > 0.0f) SetRotation(Math::LookRotation(forward, worldUp));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GameObject& go = GetGameObject();
    GameObject* newParent = parent ? &parent->GetGameObject() : nullptr;
    // Setting the present parent again leaves everything alone, sibling order included.
    if (newParent == go.Parent()) return;
    go.Reparent(newParent, newParent ? 0 : go.m_sceneHandle, worldPositionStays);
}

Transform* Transform::Root() {
    Transform* t = this;
    while (Transform* p = t->Parent()) t = p;
    return t;
}

int Transform::ChildCount() const {
    return static_cast<int>(GetGameObject().ChildCount());
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return &GetGameObject().ChildAt(static_cast<size_t>(index)).GetTransform();
}

// Takes one name per pass: "a/b" looks for "a" here, then "b" under it. The first child with a
// matching name wins and there is no backtracking, so a second "a" that does hold "b" is not
// tried. An empty path gives this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (int i = 0; i < current->ChildCount(); ++i) {
            Transform* child = current->GetChild(i);
            if (child->GetGameObject().Name() == name) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

int Transform::GetSiblingIndex() const {
    const GameObject& go = GetGameObject();
    if (!go.Parent()) {
        const auto roots = go.Scene().GetRootGameObjects();
        return static_cast<int>(std::find(roots.begin(), roots.end(), &go) - roots.begin());
    }
    const GameObject& parent = *go.Parent();
    for (size_t i = 0; i < parent.ChildCount(); ++i) {
        if (&parent.ChildAt(i) == &go) return static_cast<int>(i);
    }
    return -1;
}

void Transform::SetSiblingIndex(int index) {
    GameObject& go = GetGameObject();
    if (!go.Parent()) return;
    auto& siblings = go.Parent()->m_children;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [&](const std::unique_ptr<GameObject>& g) { return g.get() == &go; });
    // The list owns the object, so ownership moves out before the erase, which would otherwise
    // destroy it.
    std::unique_ptr<GameObject> self = std::move(*it);
    siblings.erase(it);
    // Clamped against the list without this object: among three siblings, SetAsLastSibling() ends
    // at 2, and a negative index becomes 0.
    const size_t at = std::min(static_cast<size_t>(std::max(index, 0)), siblings.size());
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), std::move(self));
}

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->Parent()) {
        if (t == &ancestor) return true;
    }
    return false;
}

void Transform::DetachChildren() {
    // Moving a child runs callbacks that may destroy or move its siblings: move a snapshot, newest first.
    FreeHold hold(Engine::Require());
    std::vector<Transform*> children;
    for (int i = ChildCount() - 1; i >= 0; --i) children.push_back(GetChild(i));
    for (Transform* child : children) {
        // Callbacks of a child moved earlier may have given this one another parent; it then stays
        // there.
        if (child->Parent() == this) child->SetParent(nullptr, true);
    }
}

}  // namespace platform::engine
