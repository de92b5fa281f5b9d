/*
 * Translates a follower's state into parameters and triggers of its Animator. Awake finds the
 * animator or reports why there is none, and the other methods reach it through GetAnimator, which
 * returns null for such a follower so that the calls do nothing. The reactions and the movement
 * work against each other through the reset trigger: moving sets it, and playing a reaction clears
 * it first.
 */
#include "game/followers/FollowerAnimator.h"

#include "game/template/ComponentParams.h"
#include "platform/engine/Check.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

namespace Content::VaultrunContent {

// Looks on the same object only when no path was given, so it also works before Awake has run. An
// animator that is missing without having been reported fails the check.
platform::engine::Animator* FollowerAnimator::GetAnimator() {
    if (!m_animator && m_animator.Path().empty()) m_animator.Set(GetComponent<platform::engine::Animator>());
    // A follower whose content gave it no animator was reported when it woke, and stays still.
    if (!m_animator && m_withoutAnimator) return nullptr;
    ENGINE_CHECK_V(m_animator, nullptr, "follower '" + GetGameObject().Name() + "' has no animator");
    return m_animator.Get();
}

void FollowerAnimator::Awake() {
    // Separates the two faults reported below: false means the given path found nothing, while
    // true without an animator means that no link was given and the object has none either.
    const bool linked = m_animator.Resolve(GetTransform());
    if (!m_animator && m_animator.Path().empty()) m_animator.Set(GetComponent<platform::engine::Animator>());
    if (!m_animator) {
        // Content: a link that names nothing, or a template without an Animator.
        if (!linked) {
            ReportBrokenLink(*this, "animator", m_animator.Path());
        } else {
            platform::engine::Log::Error("'" + GetGameObject().Name() +
                                         "': the follower animator has no Animator on its object to drive");
        }
        m_withoutAnimator = true;
        return;
    }
    platform::engine::Animator* animator = m_animator.Get();
    // A step of zero length evaluates the animator without advancing its time, before the first
    // parameter is written.
    animator->Update(0);
    animator->SetFloat(kIdleCycleOffset, platform::engine::Random::Range(0.0f, 1.0f));
}

void FollowerAnimator::SetMoveSpeed(float moveSpeed) {
    platform::engine::Animator* animator = GetAnimator();
    if (!animator) return;  // already reported
    animator->SetFloat(kMoveSpeed, moveSpeed);
    // Set on every call with a speed above 0, so the trigger may still be pending when the
    // follower stops.
    if (moveSpeed > 0) animator->SetTrigger(kResetDecision);
}

void FollowerAnimator::PlayPositiveAnimation() {
    if (platform::engine::Animator* animator = GetAnimator()) {
        // A reset left over from the last moving frame would otherwise end the new reaction at
        // once.
        animator->ResetTrigger(kResetDecision);
        animator->SetTrigger(kPositiveDecision);
    }
}

void FollowerAnimator::PlayNegativeAnimation() {
    if (platform::engine::Animator* animator = GetAnimator()) {
        // Cleared for the same reason as in the positive case; a follower that has just left the
        // formation was moving a moment ago.
        animator->ResetTrigger(kResetDecision);
        animator->SetTrigger(kNegativeDecision);
    }
}

void FollowerAnimator::PlayDance() {
    if (platform::engine::Animator* animator = GetAnimator()) animator->SetTrigger(kDance);
}

// The link is optional: left out, the Animator on the same object is used.
void FollowerAnimator::ReadParams(ParamReader& p) {
    ReadLink(p, "animator", m_animator);
}

}  // namespace Content::VaultrunContent
