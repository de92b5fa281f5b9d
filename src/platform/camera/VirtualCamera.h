// A virtual camera: a placement the real camera can take. It follows a target at an offset and aims at
// another; the CameraBrain on the real camera picks the live one by priority and copies its state.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace platform::camera {

using engine::Quaternion;
using engine::Vector3;

// How the follow offset is read.
enum class BindingMode {
    WorldSpace,               // world axes
    LockToTarget,             // the target's axes
    LockToTargetWithWorldUp,  // the target's heading only (turns with it, never tilts or rolls)
};

struct LensSettings {
    float fieldOfView = 60;  // vertical degrees
    float orthographicSize = 5;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
};

// What a virtual camera computed for this frame.
struct CameraState {
    Vector3 position{0.0f};
    Quaternion rotation{1, 0, 0, 0};
    LensSettings lens;
};

class VirtualCamera final : public engine::Component {
public:
    // Every enabled virtual camera of the current world on an active object.
    static const std::vector<VirtualCamera*>& All();

    int Priority() const { return m_priority; }
    void SetPriority(int priority) { m_priority = priority; }
    // Makes this camera the newest of its priority, so it wins ties.
    void Prioritize();
    // Order of the last enable or Prioritize(); larger is newer.
    uint64_t ActivationStamp() const { return m_stamp; }

    engine::Transform* Follow() const { return m_follow.Get(); }
    void SetFollow(engine::Transform* target) { m_follow = target; }
    engine::Transform* LookAt() const { return m_lookAt.Get(); }
    void SetLookAt(engine::Transform* target) { m_lookAt = target; }

    Vector3 FollowOffset() const { return m_followOffset; }
    void SetFollowOffset(Vector3 offset) { m_followOffset = offset; }
    BindingMode Binding() const { return m_binding; }
    void SetBinding(BindingMode mode) { m_binding = mode; }
    // Seconds to close most of the gap to the wanted position per axis; 0 follows exactly.
    Vector3 PositionDamping() const { return m_positionDamping; }
    void SetPositionDamping(Vector3 seconds) { m_positionDamping = glm::max(seconds, Vector3(0.0f)); }
    // Point aimed at, in the look-at target's axes, from its origin.
    Vector3 LookAtOffset() const { return m_lookAtOffset; }
    void SetLookAtOffset(Vector3 offset) { m_lookAtOffset = offset; }
    float AimDamping() const { return m_aimDamping; }
    void SetAimDamping(float seconds) { m_aimDamping = std::max(seconds, 0.0f); }

    // When the look-at target carries a TargetGroup: widen or narrow the field of view so the group's
    // bounding sphere fills `framingSize` of the view's height, within the given FOV limits.
    bool GroupFraming() const { return m_groupFraming; }
    void SetGroupFraming(bool frame, float framingSize = 0.8f, float minFov = 3, float maxFov = 60);

    const LensSettings& Lens() const { return m_lens; }
    void SetLens(const LensSettings& lens) { m_lens = lens; }
    void SetFieldOfView(float degrees) { m_lens.fieldOfView = degrees; }

    // The state of the last update; its transform holds the same position and rotation.
    const CameraState& State() const { return m_state; }
    // Computes this frame's state (the brain does it in its LateUpdate). Damping is skipped on the
    // first update after enabling or after InvalidateState().
    void UpdateCameraState(float deltaTime);
    void InvalidateState() { m_stateValid = false; }

    bool IsLive() const { return m_live; }
    // Raised when this camera becomes the live one: (this camera, the one it replaces or null).
    engine::EventSink<VirtualCamera*, VirtualCamera*> OnCameraLive() { return m_onCameraLive.Sink(); }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class CameraBrain;

    Vector3 FollowPosition() const;
    Vector3 AimPoint() const;

    int m_priority = 10;
    uint64_t m_stamp = 0;
    engine::Ref<engine::Transform> m_follow;
    engine::Ref<engine::Transform> m_lookAt;
    Vector3 m_followOffset{0, 0, -10};
    BindingMode m_binding = BindingMode::WorldSpace;
    Vector3 m_positionDamping{0.0f};
    Vector3 m_lookAtOffset{0.0f};
    float m_aimDamping = 0;
    bool m_groupFraming = false;
    float m_framingSize = 0.8f;
    float m_minFov = 3;
    float m_maxFov = 60;
    LensSettings m_lens;

    CameraState m_state;
    bool m_stateValid = false;
    bool m_live = false;
    engine::Event<VirtualCamera*, VirtualCamera*> m_onCameraLive;
};

}  // namespace platform::camera
