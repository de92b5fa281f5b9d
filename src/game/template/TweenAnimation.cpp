/*
 * Turns template params into one tween on the object's own transform. ReadParams fills the fields,
 * Awake of TweenRandomDelay may replace the delay, and Start builds the tween from what it finds.
 * Later changes to the fields, SetDelay included, do not reach a tween already built.
 */
#include "game/template/TweenAnimation.h"

#include "game/template/ComponentParams.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/tween/Shortcuts.h"

namespace Content::VaultrunContent {

void TweenAnimation::Start() {
    platform::engine::Transform& t = GetTransform();
    switch (m_kind) {
        case Kind::Move:
            // The tween takes an end position, so the offset is added here: y 1 with a by value of
            // 2 ends at 3.
            m_tween = platform::tween::TweenLocalMove(t, t.LocalPosition() + m_byValue, m_duration);
            break;
        case Kind::Rotate:
            // LocalAxisAdd takes the angles as an amount to add, so 360 is a full turn and the
            // current rotation is not added here.
            m_tween =
                platform::tween::TweenLocalRotate(t, m_byValue, m_duration, platform::tween::RotateMode::LocalAxisAdd);
            break;
        case Kind::Scale:
            // Added, not multiplied: scale 1 with a by value of 0.5 ends at 1.5.
            m_tween = platform::tween::TweenScale(t, t.LocalScale() + m_byValue, m_duration);
            break;
    }
    m_tween.SetEase(m_ease).SetLoops(m_loops, m_loopType).SetDelay(m_delay);
}

void TweenAnimation::OnDestroy() {
    // An endless tween would otherwise go on driving a transform that is being destroyed.
    m_tween.Kill();
}

void TweenRandomDelay::Awake() {
    auto* animation = GetComponent<TweenAnimation>();
    if (!animation) {
        // Content: the object it would delay is missing from the template.
        platform::engine::Log::Error("'" + GetGameObject().Name() +
                                     "': TweenRandomDelay has no TweenAnimation beside it to delay");
        return;
    }
    // x is the lower bound and y the upper; the draw overrides a "delay" given in the animation's
    // own params.
    animation->SetDelay(platform::engine::Random::Range(delayRange.x, delayRange.y));
}

void TweenAnimation::ReadParams(ParamReader& p) {
    std::string kind;
    if (p.Read("kind", kind)) {
        if (kind == "Move") {
            m_kind = Kind::Move;
        } else if (kind == "Rotate") {
            m_kind = Kind::Rotate;
        } else if (kind == "Scale") {
            m_kind = Kind::Scale;
        } else {
            p.Fail("kind", "must be Move, Rotate or Scale");
        }
    }
    p.Read("by", m_byValue);
    p.Read("duration", m_duration);
    ReadEase(p, "ease", m_ease);
    p.Read("loops", m_loops);
    bool yoyo = false;
    if (p.Read("yoyo", yoyo)) m_loopType = yoyo ? platform::tween::LoopType::Yoyo : platform::tween::LoopType::Restart;
    p.Read("delay", m_delay);
}

void TweenRandomDelay::ReadParams(ParamReader& p) {
    p.Read("delayRange", delayRange);
}

}  // namespace Content::VaultrunContent
