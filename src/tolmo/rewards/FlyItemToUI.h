// One item flying to the interface on a curve: an appearance played by its animator, then a flight along
// a quadratic Bézier curve whose control point is thrown sideways of the way, as the camera sees it.
#pragma once

#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/EngineFwd.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace Tolmo::Rewards {

struct FlyItemAnimatorKeys {
    static constexpr const char* ShowItem = "show_item";
    static constexpr const char* AppearanceAnimDuration = "appearance_anim_duration";
    static constexpr const char* AppearanceAnimSpeed = "appearance_anim_speed";
};

class FlyItemToUI final : public platform::engine::Component {
public:
    using Finished = std::function<void(FlyItemToUI&)>;

    // Editor-set.
    platform::engine::Ref<platform::engine::Animator> m_Animator;

    // After `delay`, plays the appearance so that it lasts `duration`.
    void ShowAppearanceAnimation(float delay, float duration);
    // After `delay`, flies from where it is to `finishPosition` in `duration`; the control point is the
    // midpoint moved by (rx, ry) drawn from [offsets.x, offsets.z] × [offsets.y, offsets.w] across the way.
    void ShowFlyAnimation(const platform::engine::Camera& gameCamera, platform::engine::Vector3 finishPosition,
                          platform::engine::Vector4 flyOffsetPositions, float delay, float duration,
                          Finished onFinished);
    // The point of the curve at t (clamped to 0 … 1), by de Casteljau.
    static platform::engine::Vector3 Bezier(platform::engine::Vector3 start, platform::engine::Vector3 control,
                                            platform::engine::Vector3 finish, float t);
    // A pending onFinished is called with this item.
    void OnDestroy() override;

private:
    platform::engine::Routine Appear(float delay, float duration);
    platform::engine::Routine Fly(platform::engine::Vector3 control, platform::engine::Vector3 finish, float delay,
                                  float duration);

    platform::engine::RoutineHandle m_appearance;
    platform::engine::RoutineHandle m_flight;
    Finished m_onFinished;
    platform::engine::Vector3 m_startPosition{0, 0, 0};
    platform::engine::Vector3 m_offsetPosition{0, 0, 0};
    platform::engine::Vector3 m_finishPosition{0, 0, 0};
};

}  // namespace Tolmo::Rewards
