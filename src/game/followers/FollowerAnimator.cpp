/*
 * Feeds a follower's Animator with the parameters its state machine reads. Awake and the setter
 * methods go through GetAnimator(), which fills the link on demand and reports a missing Animator,
 * so callers simply return on null. Walking and the two decision reactions share the
 * kResetDecision trigger.
 */
#include "game/followers/FollowerAnimator.h"

#include "platform/engine/Check.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"

namespace Content::VaultrunContent {

platform::engine::Animator* FollowerAnimator::GetAnimator() {
    // Only a link without a path falls back to the object's own Animator. One whose path did not
    // resolve stays empty and reaches the check below.
    if (!m_animator && m_animator.Path().empty()) m_animator.Set(GetComponent<platform::engine::Animator>());
    ENGINE_CHECK_V(m_animator, nullptr, "follower '" + GetGameObject().Name() + "' has no animator");
    return m_animator.Get();
}

void FollowerAnimator::Awake() {
    ResolveLink(m_animator, *this, "animator");
    platform::engine::Animator* animator = GetAnimator();
    if (!animator) return;  // already reported
    animator->Update(0);
    animator->SetFloat(kIdleCycleOffset, platform::engine::Random::Range(0.0f, 1.0f));
}

void FollowerAnimator::SetMoveSpeed(float moveSpeed) {
    platform::engine::Animator* animator = GetAnimator();
    if (!animator) return;  // already reported
    animator->SetFloat(kMoveSpeed, moveSpeed);
    if (moveSpeed > 0) animator->SetTrigger(kResetDecision);
}

void FollowerAnimator::PlayPositiveAnimation() {
    if (platform::engine::Animator* animator = GetAnimator()) {
        // Withdraws a reset still pending from SetMoveSpeed, which could otherwise cancel this
        // reaction.
        animator->ResetTrigger(kResetDecision);
        animator->SetTrigger(kPositiveDecision);
    }
}

void FollowerAnimator::PlayNegativeAnimation() {
    if (platform::engine::Animator* animator = GetAnimator()) {
        animator->ResetTrigger(kResetDecision);
        animator->SetTrigger(kNegativeDecision);
    }
}

void FollowerAnimator::PlayDance() {
    if (platform::engine::Animator* animator = GetAnimator()) animator->SetTrigger(kDance);
}

}  // namespace Content::VaultrunContent
