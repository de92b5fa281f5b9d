// A looping decoration tween set in content (a coin that spins, a flag that bobs), and the component that
// starts it after a random delay so identical decorations are out of step.
#pragma once

#include <string>

#include "game/template/TemplateParams.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenHandle.h"
#include "platform/tween/TweenOptions.h"

namespace Content::VaultrunContent {

class TweenAnimation : public platform::engine::Component {
public:
    // Its params in a template (see ComponentParams.h).
    void ReadParams(ParamReader& p);

    enum class Kind { Move, Rotate, Scale };

    Kind m_kind = Kind::Rotate;
    // Added to the local position, Euler angles or scale over one loop.
    platform::engine::Vector3 m_byValue{0, 360, 0};
    float m_duration = 1;
    platform::tween::Ease m_ease = platform::tween::Ease::Linear;
    // -1: for ever.
    int m_loops = -1;
    platform::tween::LoopType m_loopType = platform::tween::LoopType::Restart;

    // Seconds before the tween starts.
    float Delay() const { return m_delay; }
    void SetDelay(float seconds) { m_delay = seconds; }
    bool IsPlaying() const { return m_tween.IsActive(); }

    void Start() override;
    void OnDestroy() override;

    float m_delay = 0;

private:
    platform::tween::TweenHandle m_tween;
};

// Gives the tween animation on the same object a start delay drawn uniformly from the range.
class TweenRandomDelay : public platform::engine::Component {
public:
    // Its params in a template (see ComponentParams.h).
    void ReadParams(ParamReader& p);

    void Awake() override;

    platform::engine::Vector2 delayRange{0, 1};
};

}  // namespace Content::VaultrunContent
