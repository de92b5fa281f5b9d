// Sits on the real Camera and hands it to the live virtual camera: after every LateUpdate it picks the
// live one (highest priority among the enabled; ties go to the newest enabled or prioritized), moves
// the camera to its state (blending over DefaultBlend seconds on a change, cutting when 0) and tells
// listeners when the live camera changed.
#pragma once

#include "platform/camera/VirtualCamera.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace platform::camera {

class CameraBrain final : public engine::Component {
public:
    // The camera this brain drives: the one on its object.
    engine::Camera* OutputCamera() const;

    VirtualCamera* ActiveVirtualCamera() const { return m_live.Get(); }
    bool IsBlending() const { return m_blendDuration > 0 && m_blendElapsed < m_blendDuration; }

    // Seconds of an ease-in-out blend between live cameras; 0 cuts. Defaults to 2.
    float DefaultBlend() const { return m_defaultBlend; }
    void SetDefaultBlend(float seconds) { m_defaultBlend = std::max(seconds, 0.0f); }
    // Blend with unscaled time (cameras that keep moving while the game is paused).
    bool IgnoreTimeScale() const { return m_ignoreTimeScale; }
    void SetIgnoreTimeScale(bool ignore) { m_ignoreTimeScale = ignore; }

    // (incoming, outgoing or null): raised once each time a different virtual camera becomes live,
    // after the camera took its place, then the incoming camera's own OnCameraLive.
    engine::EventSink<VirtualCamera*, VirtualCamera*> CameraActivatedEvent() { return m_cameraActivated.Sink(); }

    // One brain step with the given time: what the engine's LateUpdate phase does each frame.
    void ManualUpdate(float deltaTime);

    void OnEnable() override;
    void OnDisable() override;

private:
    VirtualCamera* ChooseLive() const;
    void Apply(const CameraState& state);

    float m_defaultBlend = 2;
    bool m_ignoreTimeScale = false;
    engine::Ref<VirtualCamera> m_live;
    std::vector<VirtualCamera*> m_updating;
    CameraState m_blendFrom;
    float m_blendDuration = 0;
    float m_blendElapsed = 0;
    engine::Connection m_phase;
    engine::Event<VirtualCamera*, VirtualCamera*> m_cameraActivated;
};

}  // namespace platform::camera
