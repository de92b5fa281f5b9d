/*
 * Drives the camera on its own object from the virtual cameras: each update refreshes their
 * states, picks one as live, and writes that state, or a blend towards it, to the transform and
 * lens. A change of live camera captures the current view as the blend's start, and later updates
 * advance the elapsed time. The frame callback that runs this lasts from OnEnable to OnDisable.
 */
#include "platform/camera/CameraBrain.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace platform::camera {

namespace {
// Smoothstep with flat ends: t = 0.25 gives 0.0625 * 2.5 = 0.15625. The clamp holds the weight at
// 1 when the elapsed time overshoots the duration.
float EaseInOut(float t) {
    t = engine::Math::Clamp01(t);
    return t * t * (3.0f - 2.0f * t);
}

CameraState Blend(const CameraState& a, const CameraState& b, float t) {
    CameraState out;
    out.position = a.position + (b.position - a.position) * t;
    out.rotation = engine::Math::Slerp(a.rotation, b.rotation, t);
    out.lens.fieldOfView = engine::Math::LerpUnclamped(a.lens.fieldOfView, b.lens.fieldOfView, t);
    out.lens.orthographicSize = engine::Math::LerpUnclamped(a.lens.orthographicSize, b.lens.orthographicSize, t);
    out.lens.nearClipPlane = engine::Math::LerpUnclamped(a.lens.nearClipPlane, b.lens.nearClipPlane, t);
    out.lens.farClipPlane = engine::Math::LerpUnclamped(a.lens.farClipPlane, b.lens.farClipPlane, t);
    return out;
}
}  // namespace

engine::Camera* CameraBrain::OutputCamera() const {
    return GetComponent<engine::Camera>();
}

void CameraBrain::OnEnable() {
    // The phase after every LateUpdate, so targets moved in LateUpdate are already in place.
    m_phase = engine::Engine::Require().AddPhaseCallback(engine::EnginePhase::LateUpdate, [this] {
        ManualUpdate(m_ignoreTimeScale ? engine::Time::UnscaledDeltaTime() : engine::Time::DeltaTime());
    });
}

void CameraBrain::OnDisable() {
    m_phase.Disconnect();
}

// Equal priorities go to the larger activation stamp: of (priority 10, stamp 3) and (10, 7), the
// second wins. Null when the list is empty.
VirtualCamera* CameraBrain::ChooseLive() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* vcam : VirtualCamera::All()) {
        if (!best || vcam->Priority() > best->Priority() ||
            (vcam->Priority() == best->Priority() && vcam->ActivationStamp() > best->ActivationStamp())) {
            best = vcam;
        }
    }
    return best;
}

void CameraBrain::ManualUpdate(float dt) {
    // Every enabled camera keeps its state current, so one going live mid-move does not jump.
    // A snapshot, as an update may enable or disable cameras; its storage is kept for the next frame.
    std::vector<VirtualCamera*> cameras = std::move(m_updating);
    cameras.assign(VirtualCamera::All().begin(), VirtualCamera::All().end());
    for (VirtualCamera* vcam : cameras) vcam->UpdateCameraState(dt);
    cameras.clear();
    m_updating = std::move(cameras);

    VirtualCamera* incoming = ChooseLive();
    VirtualCamera* outgoing = m_live.Get();
    const bool changed = incoming != outgoing;
    if (changed) {
        if (outgoing) outgoing->m_live = false;
        m_live = incoming;
        m_blendDuration = 0;
        m_blendElapsed = 0;
        // Without a surviving previous camera, or with a default blend of zero, the view cuts
        // straight to the incoming state.
        if (incoming && outgoing && m_defaultBlend > 0) {
            // Blend from wherever the camera is now, which may be mid-way through another blend.
            const engine::Transform& t = GetTransform();
            m_blendFrom.position = t.Position();
            m_blendFrom.rotation = t.Rotation();
            // The clip planes start from the outgoing state; field of view and orthographic size
            // are replaced below by the output camera's current values.
            m_blendFrom.lens = outgoing->State().lens;
            if (const engine::Camera* camera = OutputCamera()) {
                m_blendFrom.lens.fieldOfView = camera->FieldOfView();
                m_blendFrom.lens.orthographicSize = camera->OrthographicSize();
            }
            m_blendDuration = m_defaultBlend;
        }
    } else if (IsBlending()) {
        // Not reached in the update that changes cameras, so a blend begins at weight 0.
        m_blendElapsed += dt;
    }

    // With no live camera the transform and lens keep their last values.
    if (incoming) {
        incoming->m_live = true;
        if (IsBlending()) {
            Apply(Blend(m_blendFrom, incoming->State(), EaseInOut(m_blendElapsed / m_blendDuration)));
        } else {
            Apply(incoming->State());
        }
    }

    if (changed && incoming) {
        // A handler may destroy either camera (or this brain).
        const engine::Ref<VirtualCamera> live(incoming);
        const engine::Ref<VirtualCamera> replaced(outgoing);
        // Comes after the view is applied, and from here on only locals are read. The second event
        // is skipped if a handler destroyed the incoming camera.
        m_cameraActivated.Invoke(incoming, outgoing);
        if (VirtualCamera* camera = live.Get()) camera->m_onCameraLive.Invoke(camera, replaced.Get());
    }
}

void CameraBrain::Apply(const CameraState& state) {
    GetTransform().SetPositionAndRotation(state.position, state.rotation);
    if (engine::Camera* camera = OutputCamera()) {
        camera->SetFieldOfView(state.lens.fieldOfView);
        camera->SetOrthographicSize(state.lens.orthographicSize);
        camera->SetNearClipPlane(state.lens.nearClipPlane);
        camera->SetFarClipPlane(state.lens.farClipPlane);
    }
}

}  // namespace platform::camera
