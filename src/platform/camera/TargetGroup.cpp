/*
 * Keeps a list of weighted members and derives a centre, a radius and a box from it on demand.
 * Nothing derived is cached, so moved or destroyed members show up at the next call; the group's
 * own transform changes only in DoUpdate.
 */
#include "platform/camera/TargetGroup.h"

#include <algorithm>

namespace platform::camera {

namespace {
// A member whose transform is gone, or whose weight is 0 or less, stays listed but is ignored.
bool Counts(const TargetGroup::Target& t) {
    return t.target && t.weight > 0;
}
}  // namespace

void TargetGroup::AddMember(engine::Transform* target, float weight, float radius) {
    if (!target) return;
    const int index = FindMember(target);
    if (index >= 0) {
        m_targets[static_cast<size_t>(index)].weight = weight;
        m_targets[static_cast<size_t>(index)].radius = radius;
        return;
    }
    m_targets.push_back({target, weight, radius});
}

bool TargetGroup::RemoveMember(engine::Transform* target) {
    const int index = FindMember(target);
    if (index < 0) return false;
    m_targets.erase(m_targets.begin() + index);
    return true;
}

int TargetGroup::FindMember(const engine::Transform* target) const {
    // An entry whose transform is gone also reads as null, so a null search would otherwise match
    // it.
    if (!target) return -1;
    for (size_t i = 0; i < m_targets.size(); ++i) {
        if (m_targets[i].target.Get() == target) return static_cast<int>(i);
    }
    return -1;
}

bool TargetGroup::IsEmpty() const {
    return std::none_of(m_targets.begin(), m_targets.end(), Counts);
}

Vector3 TargetGroup::Position() const {
    Vector3 sum(0.0f);
    float weights = 0;
    for (const Target& t : m_targets) {
        if (!Counts(t)) continue;
        sum += t.target->Position() * t.weight;
        weights += t.weight;
    }
    // Weight 1 at x = 0 and weight 3 at x = 4 give 12 / 4 = 3.
    return weights > 0 ? sum / weights : GetTransform().Position();
}

float TargetGroup::BoundingRadius() const {
    const Vector3 center = Position();
    float radius = 0;
    for (const Target& t : m_targets) {
        if (!Counts(t)) continue;
        radius = std::max(radius, glm::length(t.target->Position() - center) + t.radius);
    }
    return radius;
}

engine::Bounds TargetGroup::BoundingBox() const {
    bool first = true;
    engine::Bounds box(Position(), Vector3(0.0f));
    for (const Target& t : m_targets) {
        if (!Counts(t)) continue;
        // Bounds takes a full size, hence twice the radius.
        const engine::Bounds member(t.target->Position(), Vector3(2.0f * t.radius));
        if (first) {
            box = member;
            first = false;
        } else {
            box.Encapsulate(member);
        }
    }
    return box;
}

void TargetGroup::DoUpdate() {
    // An empty group keeps its last place.
    if (!IsEmpty()) GetTransform().SetPosition(Position());
}

}  // namespace platform::camera
