// The base of the two throwing phases (the gates' shooter phase and the pool finish). Started by the player
// on contact with a phase platform, it takes the finger: a swipe aims (pitch and yaw, clamped), the
// predicted flight is shown as a row of trajectory points that stops at the first card, and the phase
// ends normally (the run goes on) or with a loss (the level is lost).
#pragma once

#include <string>
#include <vector>

#include "game/gates/GatesFwd.h"
#include "game/phases/PhasesFwd.h"
#include "game/pickups/PickupsFwd.h"
#include "game/player/Phase.h"
#include "game/player/PlayerFwd.h"
#include "game/template/TemplateParams.h"
#include "platform/assets/AssetReference.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/input/InputFwd.h"

namespace Content::VaultrunContent {

class Aiming : public platform::engine::Component, public IPhase {
public:
    static constexpr const char* kOnMoveTrigger = "OnMove";
    static constexpr const char* kFollowStickTrigger = "follow_stick";

    // Its params in a template (see ComponentParams.h).
    void ReadParams(ParamReader& p);

    // Angles wrapped into -180..180.
    static float WrapAngle(float degrees);
    static platform::engine::Vector3 WrapAngles(platform::engine::Vector3 degrees);
    // Where the predicted flight from `origin`, with the aim's pitch and yaw (degrees, acting as speeds), is
    // `t` seconds after the throw, with this phase's settings.
    platform::engine::Vector3 PredictedPoint(platform::engine::Vector3 origin, float pitch, float yaw, float t) const;

    // The character's animation controller, for the throwing animations.
    void SetupAnimator(platform::engine::Animator* animator) override { m_animatorPlayer = animator; }
    platform::engine::Animator* AnimatorPlayer() const { return m_animatorPlayer.Get(); }

    void OnStartPhase(PlatformBase& platformBase, Player& player) override;
    virtual void HandleFingerDown(platform::input::Finger& finger);
    virtual void HandleFingerUp(platform::input::Finger& finger);
    virtual void OnTrajectoryCalculation(platform::input::Finger& finger);

    // Ends the phase normally: the player runs on and destroys this phase's object.
    void OnEndPhase();
    // Ends the phase with a loss, reported two seconds later; the player stays where it is.
    void LossPhase();
    // The trajectory points, moved to the current prediction, in flight order.
    std::vector<platform::engine::Transform*> TrajectoryCalculation();
    // Places the trajectory points along the predicted flight for the current angles.
    void PlaceTrajectoryPoints();

    platform::engine::EventSink<Aiming&> OnEndedPhase() { return m_onEndedPhase.Sink(); }
    platform::engine::Connection SubscribeEnded(std::function<void()> handler) override {
        return m_onEndedPhase.Subscribe([handler = std::move(handler)](Aiming&) { handler(); });
    }

    // What a person can see of the phase.
    bool IsTap() const { return m_isTap; }
    bool IsShoot() const { return m_isShoot; }
    platform::engine::Vector3 LastAimingAngle() const { return m_lastAimingAngle; }
    // The money object waiting to be thrown; null while there is none.
    platform::engine::GameObject* WaitingMoney() const { return m_money.Get(); }
    MoneyItem* FlyingMoney() const { return m_moneyItem.Get(); }
    const std::vector<ObjectLink<PointTrajectory>>& TrajectoryPoints() const { return m_trajectoryPoints; }
    PlatformBase* Platform() const { return m_platformBase.Get(); }
    Player* GetPlayer() const { return m_player.Get(); }
    bool HasEnded() const { return m_ended; }

    void Awake() override;
    void OnDestroy() override;

protected:
    // Settings, read by ReadParams. Initial upward speed of the predicted flight.
    float m_height = 10;
    // Forward speed as a multiple of m_height.
    float m_distance = 2;
    // Seconds between two trajectory points.
    float m_step = 0.1f;
    // Divisor of the pitch's effect on height.
    float m_sensitiveHeight = 10;
    // Screen pixels of swipe per degree of aim.
    float m_sensitiveSwipe = 50;
    float m_limitationRotationLeftRight = 3;
    float m_limitationRotationForward = 4;
    float m_limitationRotationBack = -4;
    float m_g = -9.81f;
    // In flight order.
    std::vector<ObjectLink<PointTrajectory>> m_trajectoryPoints;
    std::vector<platform::assets::AssetReference> m_refMoney;
    std::vector<ObjectLink<platform::engine::Transform>> m_spawnMoneyPosition;
    std::string m_throwStart = "throw_start";
    std::string m_throwEnd = "throw_end";
    std::string m_crying = "crying";
    std::string m_gunPose = "gun_pose";

    virtual platform::engine::Routine ShotCoroutine() = 0;
    virtual void CreateMoney() = 0;

    // Every point's object shown or hidden, none of them inside a card.
    void TrajectoryImage(bool active);
    // Points shown up to the first one inside a card.
    void UpdateTrajectoryImage();
    void StartShotCoroutine();
    void StopShotRoutine();
    bool IsShotRunning() const;
    void SetPlayerTrigger(const std::string& trigger);
    void UnsubscribeFingers();

    platform::engine::Vector3 m_position{0, 0, 0};  // m_x, m_y, m_z: the last computed point
    platform::engine::Ref<platform::engine::GameObject> m_money;
    platform::engine::Vector3 m_lastAimingAngle{0, 0, 0};
    platform::engine::RoutineHandle m_shotCoroutine;
    platform::engine::Ref<MoneyItem> m_moneyItem;
    platform::engine::Ref<platform::engine::Animator> m_animatorPlayer;
    platform::engine::Ref<PlatformBase> m_platformBase;
    platform::engine::Ref<Player> m_player;
    platform::engine::Vector3 m_angleRotate{0, 0, 0};
    bool m_isTap = false;
    bool m_isShoot = false;

private:
    platform::engine::Event<Aiming&> m_onEndedPhase;
    platform::engine::Connection m_fingerDown;
    platform::engine::Connection m_fingerUp;
    platform::engine::Connection m_fingerUpdate;
    bool m_ended = false;
};

}  // namespace Content::VaultrunContent
