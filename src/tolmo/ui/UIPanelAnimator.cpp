/*
 * Turns a show or hide request into parameters and a trigger on the animator, and reads back from
 * its current state whether that direction has been reached. Both directions share Play and differ
 * only in the config and the trigger pair passed.
 */
#include "tolmo/ui/UIPanelAnimator.h"

namespace Tolmo::UI {

void UIPanelAnimator::PlayShow(bool showInstance) {
    Play(m_showConfig, showInstance, kPlayShow, kPlayHide);
}

void UIPanelAnimator::PlayHide(bool hideInstance) {
    Play(m_hideConfig, hideInstance, kPlayHide, kPlayShow);
}

void UIPanelAnimator::Play(const Config& config, bool instance, std::string_view trigger,
                           std::string_view resetTrigger) {
    platform::engine::Animator* animator = m_animator.Get();
    if (!animator) return;
    // A speed of 0 would freeze an animated play for good: it crawls instead.
    animator->SetSpeed(instance ? 0.0f : (config.Speed() > 0 ? config.Speed() : 0.01f));
    // Either the call or the config can ask for this; the config alone leaves its own speed in
    // force.
    animator->SetBool(kUseInstance, instance || config.UseInstance());
    animator->SetInteger(kHorizontalAlign, static_cast<int>(config.HorizontalAlign()));
    animator->SetInteger(kVerticalAlign, static_cast<int>(config.VerticalAlign()));
    animator->SetBool(kUseScale, config.UseScale());
    // Clears an opposite request not yet consumed, which could otherwise still fire after this
    // one. The trigger comes last, once the parameters are in place.
    animator->ResetTrigger(resetTrigger);
    animator->SetTrigger(trigger);
}

bool UIPanelAnimator::IsShow() const {
    const platform::engine::Animator* animator = m_animator.Get();
    return animator && animator->GetCurrentAnimatorStateInfo(0).IsName(kShowState);
}

bool UIPanelAnimator::IsHide() const {
    const platform::engine::Animator* animator = m_animator.Get();
    return animator && animator->GetCurrentAnimatorStateInfo(0).IsName(kHideState);
}

}  // namespace Tolmo::UI
