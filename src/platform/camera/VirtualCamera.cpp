/*
 * Works out where each virtual camera stands, where it looks and with what lens, and keeps the
 * per-world list of enabled ones. Enabling stamps and registers a camera; disabling takes it out.
 * UpdateCameraState starts from the camera's own transform and writes back to it, so each damped
 * step continues from the last, and m_state holds a copy of the result.
 */
#include "platform/camera/VirtualCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/TargetGroup.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace platform::camera {

namespace {
// The world's enabled virtual cameras, and the stamps that order their priority: both per world.
struct Cameras final : engine::WorldService {
    std::vector<VirtualCamera*> enabled;
    uint64_t nextStamp = 1;
};

Cameras& WorldCameras() {
    return engine::Engine::Require().Service<Cameras>();
}
std::vector<VirtualCamera*>& Registry() {
    return WorldCameras().enabled;
}

// Share of a gap closed in dt when `damping` seconds close all but 1 % of it.
float DampFactor(float damping, float dt) {
    // Exponential decay makes the result independent of step size: with damping 1, one step of 1 s
    // leaves 1 % of the gap, and two of 0.5 s leave 10 % of 10 %, the same.
    if (damping <= 0) return 1.0f;
    if (dt <= 0) return 0.0f;
    constexpr float kLn100 = 4.60517f;
    return 1.0f - std::exp(-kLn100 * dt / damping);
}

// The group's position moves with its members; bring it up to date before reading it.
Vector3 TargetPosition(engine::Transform& target) {
    if (auto* group = target.GetComponent<TargetGroup>()) group->DoUpdate();
    return target.Position();
}
}  // namespace

const std::vector<VirtualCamera*>& VirtualCamera::All() {
    return Registry();
}

void VirtualCamera::Prioritize() {
    m_stamp = WorldCameras().nextStamp++;
}

void VirtualCamera::SetGroupFraming(bool frame, float framingSize, float minFov, float maxFov) {
    m_groupFraming = frame;
    // UpdateCameraState divides by the framing size, and its std::clamp needs a minimum not above
    // the maximum.
    m_framingSize = std::max(framingSize, 0.01f);
    m_minFov = minFov;
    m_maxFov = std::max(maxFov, minFov);
}

void VirtualCamera::OnEnable() {
    Prioritize();
    // Makes the first update after enabling jump to its goal instead of damping from an old pose.
    m_stateValid = false;
    Registry().push_back(this);
}

void VirtualCamera::OnDisable() {
    std::erase(Registry(), this);
    m_live = false;
}

Vector3 VirtualCamera::FollowPosition() const {
    // The caller must have checked that m_follow is set.
    engine::Transform& target = *m_follow.Get();
    const Vector3 origin = TargetPosition(target);
    switch (m_binding) {
        case BindingMode::WorldSpace:
            return origin + m_followOffset;
        case BindingMode::LockToTarget:
            return origin + target.Rotation() * m_followOffset;
        case BindingMode::LockToTargetWithWorldUp: {
            Vector3 forward = target.Forward();
            // Dropping the vertical part leaves the heading, so a target that pitches does not
            // swing the offset up or down.
            forward.y = 0;
            const Quaternion heading = engine::Math::LookRotation(forward);
            return origin + heading * m_followOffset;
        }
    }
    return origin + m_followOffset;
}

Vector3 VirtualCamera::AimPoint() const {
    engine::Transform& target = *m_lookAt.Get();
    return TargetPosition(target) + target.Rotation() * m_lookAtOffset;
}

void VirtualCamera::UpdateCameraState(float dt) {
    engine::Transform& self = GetTransform();
    const bool damp = m_stateValid;

    Vector3 position = self.Position();
    if (m_follow) {
        const Vector3 wanted = FollowPosition();
        if (damp) {
            const Vector3 gap = wanted - position;
            position +=
                Vector3(gap.x * DampFactor(m_positionDamping.x, dt), gap.y * DampFactor(m_positionDamping.y, dt),
                        gap.z * DampFactor(m_positionDamping.z, dt));
        } else {
            position = wanted;
        }
    }

    Quaternion rotation = self.Rotation();
    LensSettings lens = m_lens;
    if (m_lookAt) {
        const Vector3 aim = AimPoint();
        // Measured from the position already damped, so rotation and framing suit where the camera
        // will really stand.
        const Vector3 toAim = aim - position;
        // With almost no distance there is no direction to look in, and the rotation is kept.
        if (glm::length(toAim) > 1e-5f) {
            const Quaternion wanted = engine::Math::LookRotation(toAim);
            rotation = damp ? engine::Math::Slerp(rotation, wanted, DampFactor(m_aimDamping, dt)) : wanted;
        }
        const auto* group = m_lookAt->GetComponent<TargetGroup>();
        if (m_groupFraming && group && !group->IsEmpty()) {
            const float distance = glm::length(toAim);
            const float radius = group->BoundingRadius();
            if (distance > 1e-5f) {
                // Half the angle has the tangent radius / (framing size * distance): radius 2,
                // size 0.8 and distance 5 give atan(0.5), about 53 degrees in full before
                // clamping.
                const float fov = 2.0f * std::atan(radius / (m_framingSize * distance)) * engine::Math::Rad2Deg;
                lens.fieldOfView = std::clamp(fov, m_minFov, m_maxFov);
            }
            // Distance does not matter here: radius 2 and size 0.8 give 2.5. The floor keeps the
            // size above 0 for members of no extent.
            lens.orthographicSize = std::max(radius / m_framingSize, 0.01f);
        }
    }

    self.SetPositionAndRotation(position, rotation);
    m_state.position = position;
    m_state.rotation = rotation;
    m_state.lens = lens;
    m_stateValid = true;
}

}  // namespace platform::camera
