/*
 * Turns finger movement into an aim angle, places a row of points along the flight that angle
 * predicts, and closes the phase as a pass or a loss. OnStartPhase subscribes the three finger
 * handlers; m_isTap, set on finger down, opens the aiming, and m_isShoot keeps a new one from
 * starting. The angle is kept in the object's local rotation, from which the points are computed.
 * Both endings drop the finger handlers and stop the shot routine before the outcome is passed on.
 */
#include "game/phases/Aiming.h"

#include <algorithm>
#include <cmath>

#include "game/gates/PlatformBase.h"
#include "game/model/PlayedLevel.h"
#include "game/phases/PointTrajectory.h"
#include "game/pickups/MoneyItem.h"
#include "game/player/Player.h"
#include "game/template/ComponentParams.h"
#include "platform/engine/Check.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/input/FingerInput.h"

namespace Content::VaultrunContent {

using platform::engine::Ref;
using platform::engine::Transform;
using platform::engine::Vector3;
using platform::input::Finger;

// fmod keeps the sign of its input, so negatives are first lifted by one turn: -190 gives 170 and
// 350 gives -10. The result is above -180 and at most 180; -180 itself comes out as 180.
float Aiming::WrapAngle(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0) wrapped += 360.0f;
    return wrapped > 180.0f ? wrapped - 360.0f : wrapped;
}

Vector3 Aiming::WrapAngles(Vector3 degrees) {
    return {WrapAngle(degrees.x), WrapAngle(degrees.y), WrapAngle(degrees.z)};
}

// Pitch takes from both climb and forward speed. With the default settings, pitch 4, yaw 3 and t
// 0.1 move the point by x 0.3, y 1 - 0.049 - 0.04 = 0.911 and z 2 - 0.4 = 1.6.
Vector3 Aiming::PredictedPoint(Vector3 origin, float pitch, float yaw, float t) const {
    return {origin.x + yaw * t, origin.y + m_height * t + 0.5f * m_g * t * t - pitch * t / m_sensitiveHeight,
            origin.z + m_height * m_distance * t - pitch * t};
}

void Aiming::Awake() {
    ResolveLinks(m_trajectoryPoints, *this, "trajectoryPoints");
    ResolveLinks(m_spawnMoneyPosition, *this, "spawnMoneyPosition");
}

void Aiming::OnStartPhase(PlatformBase& platformBase, Player& player) {
    platform::input::FingerInput& input = platform::input::FingerInput::Instance();
    m_fingerDown = input.OnFingerDown().Subscribe([this](Finger& finger) { HandleFingerDown(finger); });
    m_fingerUp = input.OnFingerUp().Subscribe([this](Finger& finger) { HandleFingerUp(finger); });
    m_fingerUpdate = input.OnFingerUpdate().Subscribe([this](Finger& finger) { OnTrajectoryCalculation(finger); });
    m_platformBase = platformBase;
    m_player = player;
    TrajectoryImage(false);
}

void Aiming::UnsubscribeFingers() {
    m_fingerDown.Disconnect();
    m_fingerUp.Disconnect();
    m_fingerUpdate.Disconnect();
}

void Aiming::HandleFingerDown(Finger& /*finger*/) {
    if (m_isShoot) return;
    m_isTap = true;
    TrajectoryImage(true);
}

void Aiming::HandleFingerUp(Finger& /*finger*/) {
    TrajectoryImage(false);
    if (m_isShoot || !m_isTap) return;
    m_isTap = false;
    // Wrapped because the next swipe adds to this angle and clamps it: a pitch read back as 358
    // must count as -2, or it would clamp to the forward limit.
    const Vector3 local = GetTransform().LocalEulerAngles();
    m_lastAimingAngle = {WrapAngle(local.x), WrapAngle(local.y), 0};
}

void Aiming::OnTrajectoryCalculation(Finger& finger) {
    if (!m_isTap) return;
    const platform::engine::Vector2 swipe = finger.SwipeScreenDelta();
    // The swipe is added to the angle saved at the last finger up, not to the previous frame's.
    // From 0, a swipe.y of 100 gives -2, and 300 gives -6, clamped to -4. The back limit must not
    // exceed the forward one, as std::clamp requires.
    const float pitch = std::clamp(m_lastAimingAngle.x - swipe.y / m_sensitiveSwipe, m_limitationRotationBack,
                                   m_limitationRotationForward);
    const float yaw = std::clamp(m_lastAimingAngle.y + swipe.x / m_sensitiveSwipe, -m_limitationRotationLeftRight,
                                 m_limitationRotationLeftRight);
    m_angleRotate = {pitch, yaw, m_lastAimingAngle.z};
    GetTransform().SetLocalEulerAngles(m_angleRotate);
    // Every frame the finger moves: the points are placed without collecting them.
    PlaceTrajectoryPoints();
    UpdateTrajectoryImage();
}

void Aiming::PlaceTrajectoryPoints() {
    const Vector3 origin = GetTransform().Position();
    const Vector3 angles = WrapAngles(GetTransform().LocalEulerAngles());
    for (size_t i = 0; i < m_trajectoryPoints.size(); ++i) {
        PointTrajectory* point = m_trajectoryPoints[i].Get();
        if (!point) continue;
        // The time comes from the index, so a missing point leaves a gap and the later ones keep
        // their places.
        m_position = PredictedPoint(origin, angles.x, angles.y, static_cast<float>(i) * m_step);
        point->GetTransform().SetPosition(m_position);
    }
}

std::vector<Transform*> Aiming::TrajectoryCalculation() {
    PlaceTrajectoryPoints();
    std::vector<Transform*> points;
    points.reserve(m_trajectoryPoints.size());
    for (const auto& point : m_trajectoryPoints) {
        if (point) points.push_back(&point->GetTransform());
    }
    return points;
}

void Aiming::TrajectoryImage(bool active) {
    for (auto& link : m_trajectoryPoints) {
        if (!link) continue;
        link->GetGameObject().SetActive(active);
        // A mark left from an earlier aim would hide this point and all behind it in
        // UpdateTrajectoryImage.
        link->SetIsDisabled(false);
    }
}

void Aiming::UpdateTrajectoryImage() {
    bool shown = true;
    for (auto& link : m_trajectoryPoints) {
        if (!link) continue;
        // Once false, it stays false: with the third of five points inside a card, the first two
        // show and the last three are hidden.
        shown = shown && !link->IsDisabled();
        link->ControllerMesh(shown);
    }
}

bool Aiming::IsShotRunning() const {
    return m_shotCoroutine && m_shotCoroutine.IsRunning();
}

void Aiming::StartShotCoroutine() {
    StopShotRoutine();
    m_shotCoroutine = StartRoutine(ShotCoroutine());
}

void Aiming::StopShotRoutine() {
    if (IsShotRunning()) StopRoutine(m_shotCoroutine);
    m_shotCoroutine = {};
}

void Aiming::SetPlayerTrigger(const std::string& trigger) {
    if (m_animatorPlayer) m_animatorPlayer->SetTrigger(trigger);
}

void Aiming::OnEndPhase() {
    UnsubscribeFingers();
    if (MoneyItem* flying = m_moneyItem.Get()) flying->DeInitialized();
    StopShotRoutine();
    m_money.Reset();
    m_isShoot = false;
    m_platformBase.Reset();
    m_moneyItem.Reset();
    m_ended = true;
    // A handler of the ended event may destroy this phase, so members are touched afterwards only
    // if the reference still holds. The state above is cleared first, so handlers find the phase
    // already ended.
    Ref<Aiming> self(this);
    m_onEndedPhase.Invoke(*this);
    if (!self) return;
    SetPlayerTrigger(kOnMoveTrigger);
    TrajectoryImage(false);
}

// Unlike OnEndPhase, this does not raise the ended event. The delayed result is timed by a routine
// on this phase, so the object has to outlive that delay for the loss to be reported.
void Aiming::LossPhase() {
    UnsubscribeFingers();
    StopShotRoutine();
    m_ended = true;
    Player* player = m_player.Get();
    ENGINE_CHECK(player && player->Level(), "a phase was lost outside a level");
    player->SetCameraTrigger(kFollowStickTrigger);
    player->Level()->ApplyLevelResult(false, *this);
    SetPlayerTrigger(m_crying);
    TrajectoryImage(false);
}

void Aiming::OnDestroy() {
    // The finger handlers capture a bare this and must not outlive the object.
    UnsubscribeFingers();
}

void Aiming::ReadParams(ParamReader& p) {
    p.Read("height", m_height);
    p.Read("distance", m_distance);
    p.Read("step", m_step);
    p.Read("sensitiveHeight", m_sensitiveHeight);
    p.Read("sensitiveSwipe", m_sensitiveSwipe);
    p.Read("limitationRotationLeftRight", m_limitationRotationLeftRight);
    p.Read("limitationRotationForward", m_limitationRotationForward);
    p.Read("limitationRotationBack", m_limitationRotationBack);
    p.Read("g", m_g);
    ReadLinks(p, "trajectoryPoints", m_trajectoryPoints);
    ReadReferences(p, "refMoney", m_refMoney);
    ReadLinks(p, "spawnMoneyPosition", m_spawnMoneyPosition);
    p.Read("throwStart", m_throwStart);
    p.Read("throwEnd", m_throwEnd);
    p.Read("crying", m_crying);
    p.Read("gunPose", m_gunPose);
}

}  // namespace Content::VaultrunContent
