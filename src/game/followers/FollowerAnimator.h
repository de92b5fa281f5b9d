// Drives a follower's animation parameters: its walking speed, the regard and disregard reactions, the
// dance at the finish. Idle cycles start out of step.
#pragma once

#include "game/template/TemplateParams.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Component.h"

namespace Content::VaultrunContent {

class FollowerAnimator : public platform::engine::Component {
public:
    // Its params in a template (see ComponentParams.h).
    void ReadParams(ParamReader& p);

    static constexpr const char* kMoveSpeed = "move_speed";
    static constexpr const char* kPositiveDecision = "positive_decision";
    static constexpr const char* kNegativeDecision = "negative_decision";
    static constexpr const char* kResetDecision = "reset_decision";
    static constexpr const char* kDance = "dance";
    static constexpr const char* kIdleCycleOffset = "idle_cycle_offset";

    // Taken from the same object on first use when not set.
    ObjectLink<platform::engine::Animator> m_animator;

    platform::engine::Animator* GetAnimator();

    // Sets "move_speed"; a moving follower also drops its decision reaction ("reset_decision").
    void SetMoveSpeed(float moveSpeed);
    void PlayPositiveAnimation();
    void PlayNegativeAnimation();
    void PlayDance();

    void Awake() override;

private:
    bool m_withoutAnimator = false;
};

}  // namespace Content::VaultrunContent
