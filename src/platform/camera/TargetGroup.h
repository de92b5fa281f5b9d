// A set of weighted transforms that a virtual camera treats as one target: its own transform sits on the
// members' weighted average, and it knows the sphere and box that hold them all.
#pragma once

#include <optional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Transform.h"

namespace platform::camera {

using engine::Vector3;

class TargetGroup final : public engine::Component {
public:
    struct Target {
        engine::Ref<engine::Transform> target;
        float weight = 1;
        float radius = 0;
    };

    // Adds a member; a transform already in the group only takes the new weight and radius.
    void AddMember(engine::Transform* target, float weight, float radius);
    // Removes the first entry of the transform; false when it is not a member.
    bool RemoveMember(engine::Transform* target);
    // Index of the transform's entry, or -1.
    int FindMember(const engine::Transform* target) const;
    const std::vector<Target>& Targets() const { return m_targets; }
    void ClearMembers() { m_targets.clear(); }

    // No member counts: none left, destroyed, or all of weight 0.
    bool IsEmpty() const;
    // Weighted average of the counting members; the group's own position when empty.
    Vector3 Position() const;
    // Sphere around Position() holding every counting member's sphere.
    float BoundingRadius() const;
    // Box around every counting member's sphere; zero size at Position() when empty.
    engine::Bounds BoundingBox() const;

    // Moves the group's transform to Position(). Done each LateUpdate, and by the cameras that use it.
    void DoUpdate();
    void LateUpdate() override { DoUpdate(); }

private:
    std::vector<Target> m_targets;
};

}  // namespace platform::camera
