// Moves a follower: after the player into its formation slot (turning along the player's heading, waiting
// while the slot is behind it, locked to the slot once reached), or to a finish position on the ground.
#pragma once

#include "game/template/TemplateParams.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Content::VaultrunContent {

class FollowByTarget : public platform::engine::Component {
public:
    // Its params in a template (see ComponentParams.h).
    void ReadParams(ParamReader& p);

    // x sideways, y along the followed transform's forward axis.
    platform::engine::Vector2 m_positionOffset{0, 0};
    float m_rotationSpeed = 1;
    // World units per second.
    float m_moveSpeed = 6;
    float m_maxReachDistanceSqr = 0.01f;

    float MoveSpeed() const { return m_moveSpeed; }
    platform::engine::Transform* PlayerTransform() const { return m_playerTransform.Get(); }
    bool IsReachedTarget() const { return m_isReachedTarget; }
    bool IsReachedFinishPosition() const { return m_isReachedFinishPosition; }
    platform::engine::Vector3 FinishPosition() const { return m_finishPosition; }
    float ToPositionVectorSqrMagnitude() const { return m_toPositionVectorSqrMagnitude; }

    platform::engine::EventSink<FollowByTarget&> EventFinishPositionReached() {
        return m_eventFinishPositionReached.Sink();
    }

    // Follow it, not yet reached.
    void SetTarget(platform::engine::Transform* playerTransform);
    void ClearTarget() { m_playerTransform.Reset(); }
    void SetPositionOffset(platform::engine::Vector2 positionOffset) { m_positionOffset = positionOffset; }
    void MoveToPlayer();
    // The zero vector means none: it is never approached.
    void SetFinishPosition(platform::engine::Vector3 finishPosition) { m_finishPosition = finishPosition; }
    void MoveToFinishPosition();

    // The normalised linear blend of two rotations, by the shorter way.
    static platform::engine::Quaternion Blend(const platform::engine::Quaternion& from,
                                              const platform::engine::Quaternion& to, float t);

private:
    float m_toPositionVectorSqrMagnitude = 0;
    bool m_isReachedTarget = false;
    platform::engine::Ref<platform::engine::Transform> m_playerTransform;
    platform::engine::Vector3 m_finishPosition{0, 0, 0};
    bool m_isReachedFinishPosition = false;
    platform::engine::Event<FollowByTarget&> m_eventFinishPositionReached;
};

}  // namespace Content::VaultrunContent
