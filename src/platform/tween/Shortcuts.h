// Tween shortcuts on engine objects. The target (the transform, or the coloured object) is the tween's
// target for Tweens::Kill / IsTweening, and a tween whose target is destroyed stops without callbacks.
#pragma once

#include <concepts>
#include <functional>
#include <type_traits>
#include <vector>

#include "platform/engine/EngineFwd.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/tween/TweenHandle.h"
#include "platform/tween/Tweens.h"

namespace platform::tween {

TweenHandle TweenMove(engine::Transform& target, engine::Vector3 to, float duration);
TweenHandle TweenMoveX(engine::Transform& target, float to, float duration);
TweenHandle TweenMoveY(engine::Transform& target, float to, float duration);
TweenHandle TweenMoveZ(engine::Transform& target, float to, float duration);
TweenHandle TweenLocalMove(engine::Transform& target, engine::Vector3 to, float duration);
TweenHandle TweenLocalMoveX(engine::Transform& target, float to, float duration);
TweenHandle TweenLocalMoveY(engine::Transform& target, float to, float duration);
TweenHandle TweenLocalMoveZ(engine::Transform& target, float to, float duration);

// World rotation to (or, in the axis-add modes, by) Euler degrees.
TweenHandle TweenRotate(engine::Transform& target, engine::Vector3 eulerTo, float duration,
                        RotateMode mode = RotateMode::Fast);
TweenHandle TweenLocalRotate(engine::Transform& target, engine::Vector3 eulerTo, float duration,
                             RotateMode mode = RotateMode::Fast);
TweenHandle TweenRotateQuaternion(engine::Transform& target, engine::Quaternion to, float duration);
TweenHandle TweenLocalRotateQuaternion(engine::Transform& target, engine::Quaternion to, float duration);

// Local scale.
TweenHandle TweenScale(engine::Transform& target, engine::Vector3 to, float duration);
TweenHandle TweenScale(engine::Transform& target, float to, float duration);

// Through `waypoints` (world positions; TweenLocalPathMove: local), starting where the transform is when the tween
// starts. Constant speed along the path; `resolution` measures curved paths. SetLookAt turns it along.
TweenHandle TweenPathMove(engine::Transform& target, std::vector<engine::Vector3> waypoints, float duration,
                          PathType pathType = PathType::Linear, PathMode pathMode = PathMode::Full3D,
                          int resolution = 10);
TweenHandle TweenLocalPathMove(engine::Transform& target, std::vector<engine::Vector3> waypoints, float duration,
                               PathType pathType = PathType::Linear, PathMode pathMode = PathMode::Full3D,
                               int resolution = 10);

// Colour (or only its alpha) of anything reachable through a getter and a setter.
TweenHandle TweenColor(std::function<engine::Color()> getter, std::function<void(engine::Color)> setter,
                       engine::Color to, float duration);
TweenHandle TweenFade(std::function<engine::Color()> getter, std::function<void(engine::Color)> setter, float alpha,
                      float duration);

template <class T>
concept Colored = requires(T& t, engine::Color c) {
    { t.Color() } -> std::convertible_to<engine::Color>;
    t.SetColor(c);
};

// On an object with Color() / SetColor(Color); it becomes the tween's target.
template <Colored T>
TweenHandle TweenColor(T& target, engine::Color to, float duration) {
    return TweenColor([p = &target] { return engine::Color(p->Color()); },
                      [p = &target](engine::Color c) { p->SetColor(c); }, to, duration)
        .SetTarget(&target);
}

template <Colored T>
TweenHandle TweenFade(T& target, float alpha, float duration) {
    return TweenFade([p = &target] { return engine::Color(p->Color()); },
                     [p = &target](engine::Color c) { p->SetColor(c); }, alpha, duration)
        .SetTarget(&target);
}

}  // namespace platform::tween
