/*
 * Moves a follower by one frame step per call, in one of two modes that share the same speed,
 * turning and arrival threshold. SetTarget starts formation running, and MoveToPlayer then works
 * out the slot from the followed transform, closes in on it and locks to it. MoveToFinishPosition
 * walks to a fixed point instead and raises its event on arrival. Neither mode runs by itself: the
 * caller picks one and calls it every frame.
 */
#include "game/followers/FollowByTarget.h"

#include "game/template/ComponentParams.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"

namespace Content::VaultrunContent {

using platform::engine::Quaternion;
using platform::engine::Vector3;
namespace Math = platform::engine::Math;

// A quaternion and its negation are the same rotation, so a negative dot product flips the target
// to take the shorter arc. With rotation speed 1 and a frame of 0.02 s, t is 0.02; from t = 1 on
// the result is the target itself.
Quaternion FollowByTarget::Blend(const Quaternion& from, const Quaternion& to, float t) {
    t = Math::Clamp01(t);
    Quaternion target = to;
    if (glm::dot(from, to) < 0) target = -to;
    return glm::normalize(from * (1 - t) + target * t);
}

void FollowByTarget::SetTarget(platform::engine::Transform* playerTransform) {
    m_playerTransform = playerTransform;
    m_isReachedTarget = false;
}

void FollowByTarget::MoveToPlayer() {
    platform::engine::Transform* followed = m_playerTransform.Get();
    if (!followed) return;
    const float dt = platform::engine::Engine::Require().DeltaTime();
    platform::engine::Transform& self = GetTransform();
    const Quaternion heading = followed->Rotation();
    const Vector3 forward = heading * Math::Forward();
    // The offset turns with the heading: with no rotation, a followed position of (0, 0, 10) and
    // an offset of (1, -2) give the slot (1, 0, 8).
    const Vector3 target = followed->Position() + heading * Vector3(m_positionOffset.x, 0, m_positionOffset.y);

    self.SetRotation(Blend(self.Rotation(), Math::LookRotation(forward, Math::Up()), m_rotationSpeed * dt));
    const Vector3 before = self.Position();
    // A slot behind the follower: it waits for the formation to come past.
    if (glm::dot(target - before, forward) < 0) return;
    // Once locked, the follower is placed on the slot directly, so it cannot fall behind a player
    // faster than m_moveSpeed.
    self.SetPosition(m_isReachedTarget ? target : Math::MoveTowards(before, target, m_moveSpeed * dt));
    if (m_isReachedTarget) return;
    // Measured from before this step, so the lock takes effect on the next call. The limit is
    // squared: 0.01 means 0.1 units.
    m_toPositionVectorSqrMagnitude = glm::dot(target - before, target - before);
    m_isReachedTarget = m_toPositionVectorSqrMagnitude < m_maxReachDistanceSqr;
}

void FollowByTarget::MoveToFinishPosition() {
    if (m_isReachedFinishPosition || m_finishPosition == Vector3(0, 0, 0)) return;
    const float dt = platform::engine::Engine::Require().DeltaTime();
    platform::engine::Transform& self = GetTransform();
    const Vector3 before = self.Position();
    Vector3 flat = m_finishPosition - before;
    // Height counts neither for facing nor for arrival, though the step below still moves in all
    // three axes.
    flat.y = 0;
    m_toPositionVectorSqrMagnitude = glm::dot(flat, flat);
    if (m_toPositionVectorSqrMagnitude > 0) {
        self.SetRotation(Blend(self.Rotation(), Math::LookRotation(flat, Math::Up()), m_rotationSpeed * dt));
    }
    self.SetPosition(Math::MoveTowards(before, m_finishPosition, m_moveSpeed * dt));
    if (m_toPositionVectorSqrMagnitude >= m_maxReachDistanceSqr) return;
    // Set before the event, so listeners already see the arrival and later calls return at the
    // top.
    m_isReachedFinishPosition = true;
    m_eventFinishPositionReached.Invoke(*this);
}

void FollowByTarget::ReadParams(ParamReader& p) {
    p.Read("positionOffset", m_positionOffset);
    p.Read("rotationSpeed", m_rotationSpeed);
    p.Read("moveSpeed", m_moveSpeed);
    p.Read("maxReachDistanceSqr", m_maxReachDistanceSqr);
}

}  // namespace Content::VaultrunContent
