/*
 * Connects the animation graph to the virtual cameras in two separate steps. Once Awake has
 * resolved the links, the manager's Init hands the player to each camera state, which aims its own
 * camera; later triggers only move the graph. The switcher watches that graph in LateUpdate and
 * raises the priority of the camera mapped to the state it finds. A camera that reports going live
 * makes its camera state apply its shadow distance. The two behaviours at the end act on whatever
 * animator enters their state.
 */
#include "game/camera/CameraStates.h"

#include "game/template/ComponentParams.h"
#include "platform/camera/RenderPipelineSettings.h"
#include "platform/engine/Check.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

namespace Content::VaultrunContent {

using platform::camera::VirtualCamera;
using platform::engine::Transform;

// ---- camera states ----

void BaseCameraState::Init(Transform& player) {
    m_player = &player;
}

VirtualCamera* BaseCameraState::VirtualCamera() {
    // Inside the class the method's name hides the type's, hence the full qualification. A lookup
    // that finds nothing is not remembered, so the next call tries again.
    if (!m_virtualCamera) m_virtualCamera = GetComponent<platform::camera::VirtualCamera>();
    return m_virtualCamera.Get();
}

// The subscription lasts from enable to disable, so a disabled state no longer changes the shadow
// distance when its camera goes live.
void BaseCameraState::OnEnable() {
    if (auto* camera = VirtualCamera()) {
        m_cameraLive = camera->OnCameraLive().Subscribe(
            [this](platform::camera::VirtualCamera*, platform::camera::VirtualCamera*) { OnCameraLive(); });
    }
}

void BaseCameraState::OnDisable() {
    m_cameraLive.Disconnect();
}

void BaseCameraState::OnCameraLive() {
    SetShadowDistance(m_shadowDistance);
}

void BaseCameraState::SetShadowDistance(float shadowDistance) {
    // The setting belongs to the render pipeline and not to a camera, so the state whose camera
    // went live last decides it.
    platform::camera::RenderPipelineSettings::SetShadowDistance(shadowDistance);
}

namespace {
void FollowAndLookAt(platform::camera::VirtualCamera* camera, Transform* player) {
    ENGINE_CHECK(camera, "a camera state without a virtual camera beside it");
    ENGINE_CHECK(player, "a camera state without a player");
    camera->SetFollow(player);
    camera->SetLookAt(player);
}
}  // namespace

void FollowPlayerCameraState::Init(Transform& player) {
    // The base has to run first: it stores the player that PlayerOf() returns on the next line.
    BaseCameraState::Init(player);
    FollowAndLookAt(VirtualCamera(), PlayerOf());
}

void ResultCameraState::Init(Transform& player) {
    BaseCameraState::Init(player);
    FollowAndLookAt(VirtualCamera(), PlayerOf());
}

void ShooterPhaseCameraState::Awake() {
    // Init and the two passage item methods require the group, so this has to have run before
    // them.
    ResolveLink(m_targetGroup, *this, "targetGroup");
}

void ShooterPhaseCameraState::Init(Transform& player) {
    BaseCameraState::Init(player);
    platform::camera::VirtualCamera* camera = VirtualCamera();
    ENGINE_CHECK(camera && PlayerOf(), "the gates camera state has no virtual camera or no player");
    ENGINE_CHECK(m_targetGroup, "the gates camera state has no target group");
    camera->SetFollow(PlayerOf());
    // The group it frames: the cards of the gates being played and the player.
    camera->SetLookAt(&m_targetGroup->GetTransform());
}

// Adds the cards and then the player, all with the same weight and radius. Null positions are
// skipped.
void ShooterPhaseCameraState::InitializeTargetPassageItem(const std::vector<Transform*>& positionPassageItems) {
    ENGINE_CHECK(m_targetGroup, "the gates camera state has no target group to frame the cards in");
    for (Transform* position : positionPassageItems) {
        if (position) m_targetGroup->AddMember(position, m_weight, m_radius);
    }
    if (PlayerOf()) m_targetGroup->AddMember(PlayerOf(), m_weight, m_radius);
}

// Undoes InitializeTargetPassageItem and needs the same positions: a card left out of the list
// would stay in the group and go on being framed.
void ShooterPhaseCameraState::DeInitializeTargetPassageItem(const std::vector<Transform*>& positionPassageItems) {
    ENGINE_CHECK(m_targetGroup, "the gates camera state has no target group to frame the cards in");
    for (Transform* position : positionPassageItems) {
        if (position) m_targetGroup->RemoveMember(position);
    }
    if (PlayerOf()) m_targetGroup->RemoveMember(PlayerOf());
}

// ---- manager ----

void CameraStatesManager::Awake() {
    ResolveLink(m_cameraStatesAnimator, *this, "cameraStatesAnimator");
    ResolveLinks(m_cameraStates, *this, "cameraStates");
    // Content: a link that names nothing was reported above; the cameras then keep their state.
    m_withoutAnimator = !m_cameraStatesAnimator;
    if (m_withoutAnimator && m_cameraStatesAnimator.Path().empty()) {
        platform::engine::Log::Error("'" + GetGameObject().Name() + "': the camera states name no animator");
    }
}

// Needs the links resolved by Awake; entries without a state are skipped. A further call with
// another player aims the cameras anew.
void CameraStatesManager::Init(Transform& player) {
    for (auto& state : m_cameraStates) {
        BaseCameraState* initialised = state.Get();
        if (!initialised) continue;
        initialised->Init(player);
        // The gates camera the player frames the cards with: the last one initialised.
        if (auto* shooter = dynamic_cast<ShooterPhaseCameraState*>(initialised); shooter && state) {
            m_shooterState = shooter;
        }
    }
}

// Tells two cases apart: an animator that was missing at Awake makes each trigger a silent no-op,
// while one that was there and has since gone fails the check.
void CameraStatesManager::SetAnimatorTrigger(const std::string& triggerName) {
    if (m_withoutAnimator) return;  // reported when it woke
    ENGINE_CHECK(m_cameraStatesAnimator, "the camera states of '" + GetGameObject().Name() + "' have no animator");
    m_cameraStatesAnimator->SetTrigger(triggerName);
}

// ---- switcher ----

void CameraStateSwitcher::Awake() {
    ResolveLink(m_animator, *this, "animator");
    // The key is part of the link's name, so a report about it can tell which entry is meant.
    for (auto& [state, camera] : m_cameras) ResolveLink(camera, *this, "cameras." + state);
}

void CameraStateSwitcher::LateUpdate() {
    if (!m_animator) return;
    // During a transition the state being entered counts, so the camera changes when the blend
    // starts and not when it ends.
    platform::engine::AnimatorStateInfo state = m_animator->IsInTransition(0)
                                                    ? m_animator->GetNextAnimatorStateInfo(0)
                                                    : m_animator->GetCurrentAnimatorStateInfo(0);
    if (!state.IsValid() || state.ShortNameHash() == m_shownState) return;
    m_shownState = state.ShortNameHash();
    // Each camera gets a priority on a change, so the one shown before drops back to idle. A graph
    // state without an entry leaves them all idle.
    for (auto& [name, camera] : m_cameras) {
        if (!camera) continue;
        const bool live = state.IsName(name);
        camera->SetPriority(live ? m_livePriority : m_idlePriority);
        if (live) camera->Prioritize();
    }
}

// ---- state behaviours ----

void RandomAnimation::OnStateEnter(platform::engine::Animator& animator, const platform::engine::AnimatorStateInfo&,
                                   int) {
    animator.SetInteger(m_animationIndexName, platform::engine::Random::Range(0, m_animationsCount));
}

void TriggerSchedule::OnStateEnter(platform::engine::Animator& animator, const platform::engine::AnimatorStateInfo&,
                                   int) {
    m_animator = &animator;
    // Drawn anew on each entry, so leaving the state early discards what was left of the old
    // delay.
    m_delay = platform::engine::Random::Range(m_delayRange.x, m_delayRange.y);
}

void TriggerSchedule::OnStateUpdate(platform::engine::Animator& animator, const platform::engine::AnimatorStateInfo&,
                                    int) {
    m_delay -= platform::engine::Engine::Require().DeltaTime();
    if (m_delay >= 0) return;
    animator.SetTrigger(m_triggerName);
    // Keeps the trigger from being set again on the next frame: another 999 seconds in this state
    // would have to pass first. A new entry draws a normal delay again.
    m_delay = 999;
}

void CameraStatesManager::ReadParams(ParamReader& p) {
    ReadLink(p, "cameraStatesAnimator", m_cameraStatesAnimator);
    ReadLinks(p, "cameraStates", m_cameraStates);
}

void BaseCameraState::ReadParams(ParamReader& p) {
    p.Read("shadowDistance", m_shadowDistance);
}

void ShooterPhaseCameraState::ReadParams(ParamReader& p) {
    // ReadParams is not virtual and this one hides the base's, so without this call shadowDistance
    // would stay at its default of 35.
    BaseCameraState::ReadParams(p);
    ReadLink(p, "targetGroup", m_targetGroup);
    p.Read("weight", m_weight);
    p.Read("radius", m_radius);
}

void CameraStateSwitcher::ReadParams(ParamReader& p) {
    ReadLink(p, "animator", m_animator);
    if (const nlohmann::json* cameras = p.Raw("cameras")) {
        if (!cameras->is_object()) p.Fail("cameras", "must map graph states to camera paths");
        for (const auto& [state, path] : cameras->items()) {
            if (!path.is_string()) p.Fail("cameras", "must map graph states to camera paths");
            // The key must equal the graph state's name, since LateUpdate matches it with IsName.
            m_cameras[state] = ObjectLink<platform::camera::VirtualCamera>(path.get<std::string>());
        }
    }
    p.Read("livePriority", m_livePriority);
    p.Read("idlePriority", m_idlePriority);
}

}  // namespace Content::VaultrunContent
