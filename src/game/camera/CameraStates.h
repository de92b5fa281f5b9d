// The level's camera-state machine: game code sets named triggers on an animation graph whose states pick
// the virtual camera; the camera states give their cameras the player as target once it is ready (the level
// hands them the player's transform).
// Also the three small state behaviours of the characters' graphs.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/template/TemplateParams.h"
#include "platform/camera/TargetGroup.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/StateMachineBehaviour.h"

namespace Content::VaultrunContent {

class BaseCameraState : public platform::engine::Component {
public:
    // Its params in a template (see ComponentParams.h).
    void ReadParams(ParamReader& p);

    // `player`: the transform the cameras follow and frame.
    virtual void Init(platform::engine::Transform& player);
    virtual void OnCameraLive();
    virtual void SetShadowDistance(float shadowDistance);

    // The virtual camera on the same object, looked up on first use.
    platform::camera::VirtualCamera* VirtualCamera();

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Settings, read by ReadParams.
    float m_shadowDistance = 35;

    platform::engine::Transform* PlayerOf() const { return m_player.Get(); }

private:
    platform::engine::Ref<platform::engine::Transform> m_player;
    platform::engine::Ref<platform::camera::VirtualCamera> m_virtualCamera;
    platform::engine::Connection m_cameraLive;
};

class FollowPlayerCameraState : public BaseCameraState {
public:
    void Init(platform::engine::Transform& player) override;
};

class ResultCameraState : public BaseCameraState {
public:
    void Init(platform::engine::Transform& player) override;
};

class ShooterPhaseCameraState : public BaseCameraState {
public:
    // Its params in a template (see ComponentParams.h).
    void ReadParams(ParamReader& p);

    ObjectLink<platform::camera::TargetGroup> m_targetGroup;
    float m_weight = 0.5f;
    float m_radius = 1;

    void Init(platform::engine::Transform& player) override;
    void InitializeTargetPassageItem(const std::vector<platform::engine::Transform*>& positionPassageItems);
    void DeInitializeTargetPassageItem(const std::vector<platform::engine::Transform*>& positionPassageItems);

    platform::camera::TargetGroup* TargetGroup() const { return m_targetGroup.Get(); }

    void Awake() override;
};

class CameraStatesManager : public platform::engine::Component {
public:
    // Its params in a template (see ComponentParams.h).
    void ReadParams(ParamReader& p);

    ObjectLink<platform::engine::Animator> m_cameraStatesAnimator;
    std::vector<ObjectLink<BaseCameraState>> m_cameraStates;

    void Init(platform::engine::Transform& player);
    void SetAnimatorTrigger(const std::string& triggerName);

    platform::engine::Animator* CameraStatesAnimator() const { return m_cameraStatesAnimator.Get(); }
    // The gates camera state, once Init has initialised it; null before and after it went.
    ShooterPhaseCameraState* ShooterState() const { return m_shooterState.Get(); }

    void Awake() override;

private:
    bool m_withoutAnimator = false;
    platform::engine::Ref<ShooterPhaseCameraState> m_shooterState;
};

// Makes the virtual camera named for the camera graph's current state the live one: it raises that camera
// above the others whenever the state changes.
class CameraStateSwitcher : public platform::engine::Component {
public:
    // Its params in a template (see ComponentParams.h).
    void ReadParams(ParamReader& p);

    ObjectLink<platform::engine::Animator> m_animator;
    // Graph state name → the virtual camera it shows.
    std::map<std::string, ObjectLink<platform::camera::VirtualCamera>> m_cameras;
    int m_livePriority = 20;
    int m_idlePriority = 10;

    void Awake() override;
    void LateUpdate() override;

private:
    int m_shownState = 0;
};

// Sets an integer parameter to a random value in [0, count) when its state is entered.
class RandomAnimation : public platform::engine::StateMachineBehaviour {
public:
    std::string m_animationIndexName = "dance_index";
    int m_animationsCount = 4;

    void OnStateEnter(platform::engine::Animator& animator, const platform::engine::AnimatorStateInfo& stateInfo,
                      int layer) override;
};

// Sets a trigger once, after a random delay from the state's entry.
class TriggerSchedule : public platform::engine::StateMachineBehaviour {
public:
    std::string m_triggerName = "idle_action";
    platform::engine::Vector2 m_delayRange{5, 10};

    void OnStateEnter(platform::engine::Animator& animator, const platform::engine::AnimatorStateInfo& stateInfo,
                      int layer) override;
    void OnStateUpdate(platform::engine::Animator& animator, const platform::engine::AnimatorStateInfo& stateInfo,
                       int layer) override;

    float Delay() const { return m_delay; }

private:
    platform::engine::Animator* m_animator = nullptr;
    float m_delay = 0;
};

}  // namespace Content::VaultrunContent
