/*
 * Moves the track curve's cursor at the configured forward speed and shifts this object's local x
 * by the finger's world delta. Init finds the cursor mover on the level's current curve and
 * connects the finger events, and DeInit cuts them. A drag takes effect only while a finger is
 * down and both movement and control are allowed. SetMoveAllowed may also come before Init, which
 * then applies the stored flag to the speed.
 */
#include "game/player/PlayerMovement.h"

#include <algorithm>

#include "game/model/GameDataModel.h"
#include "game/player/PersonMesh.h"
#include "game/template/ComponentParams.h"
#include "platform/engine/Check.h"
#include "platform/engine/GameObject.h"
#include "platform/input/FingerInput.h"
#include "platform/spline/CurveCursorMover.h"

namespace Content::VaultrunContent {

using platform::input::Finger;
using platform::input::FingerInput;

void PlayerMovement::Init(const GameDataModel& gameDataModel, PersonMesh* personMesh, const PlayerConfig& config) {
    platform::engine::GameObject* curve = gameDataModel.CurrentTrackCurve();
    ENGINE_CHECK(curve, "PlayerMovement.Init: the level set no track curve");
    m_changeLinear = curve->GetComponent<platform::spline::CurveCursorMover>();
    ENGINE_CHECK(m_changeLinear, "PlayerMovement.Init: the track curve '" + curve->Name() + "' has no cursor mover");
    m_config = config;
    m_personMesh = personMesh;
    // 0 unless the run already started: a look that loads after the start must not stop the player.
    m_changeLinear->SetSpeed(m_isMovementAllowed ? m_config.ForwardMovementSpeed() : 0.0f);
    // Each Init grants control again, so an earlier SetControlAllowed(false) does not outlast it.
    m_isControlAllwed = true;
    FingerInput& input = FingerInput::Instance();
    m_fingerDown = input.OnFingerDown().Subscribe([this](Finger& f) { OnFingerDown(f); });
    m_fingerUpdate = input.OnFingerUpdate().Subscribe([this](Finger& f) { OnFingerUpdate(f); });
    m_fingerUp = input.OnFingerUp().Subscribe([this](Finger& f) { OnFingerUp(f); });
}

void PlayerMovement::DeInit() {
    // A level taken down mid-run leaves the player standing for the next one.
    m_isMovementAllowed = false;
    // With the connections cut, the up event of a finger still held would never clear this flag.
    m_isFingerDown = false;
    m_fingerDown.Disconnect();
    m_fingerUpdate.Disconnect();
    m_fingerUp.Disconnect();
}

void PlayerMovement::SetMoveAllowed(bool isAllow) {
    m_isMovementAllowed = isAllow;
    // Without a mover, before the first Init, only the flag changes.
    if (m_changeLinear) m_changeLinear->SetSpeed(isAllow ? m_config.ForwardMovementSpeed() : 0.0f);
    if (isAllow && m_personMesh && m_personMesh->Animator()) m_personMesh->Animator()->SetTrigger(kOnMoveTrigger);
}

void PlayerMovement::SetControlAllowed(bool isAllow) {
    m_isControlAllwed = isAllow;
}

void PlayerMovement::OnFingerDown(Finger& /*finger*/) {
    m_isFingerDown = true;
}

void PlayerMovement::OnFingerUp(Finger& /*finger*/) {
    m_isFingerDown = false;
}

void PlayerMovement::OnFingerUpdate(Finger& finger) {
    if (!IsCanMove()) return;
    const platform::engine::Vector3 movement = finger.GetWorldDelta(m_distance);
    platform::engine::Transform& t = GetTransform();
    platform::engine::Vector3 local = t.LocalPosition();
    const float clamp = m_config.ClampOffset();
    // Example: at x 1.8 with multiplier 0.5 and clamp 2, a movement of 1 gives 2.3, which is held
    // at 2. The clamp offset must not be negative, as std::clamp needs its low bound at or below
    // the high one.
    local.x = std::clamp(local.x + movement.x * m_config.SidesMovementMultipleDelta(), -clamp, clamp);
    t.SetLocalPosition(local);
}

void PlayerMovement::ReadParams(ParamReader& p) {
    p.Read("distance", m_distance);
}

}  // namespace Content::VaultrunContent
