// Tween shortcuts on engine objects. The target (the transform, or the coloured object) is the tween's
// target for DOTween::Kill / IsTweening, and a tween whose target is destroyed stops without callbacks.
#pragma once

#include <concepts>
#include <functional>
#include <type_traits>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/tween/DOTween.h"
#include "platform/tween/TweenHandle.h"

namespace platform::engine {
class Transform;
}

namespace platform::tween {

TweenHandle DOMove(engine::Transform& target, engine::Vector3 to, float duration);
TweenHandle DOMoveX(engine::Transform& target, float to, float duration);
TweenHandle DOMoveY(engine::Transform& target, float to, float duration);
TweenHandle DOMoveZ(engine::Transform& target, float to, float duration);
TweenHandle DOLocalMove(engine::Transform& target, engine::Vector3 to, float duration);
TweenHandle DOLocalMoveX(engine::Transform& target, float to, float duration);
TweenHandle DOLocalMoveY(engine::Transform& target, float to, float duration);
TweenHandle DOLocalMoveZ(engine::Transform& target, float to, float duration);

// World rotation to (or, in the axis-add modes, by) Euler degrees.
TweenHandle DORotate(engine::Transform& target, engine::Vector3 eulerTo, float duration,
                     RotateMode mode = RotateMode::Fast);
TweenHandle DOLocalRotate(engine::Transform& target, engine::Vector3 eulerTo, float duration,
                          RotateMode mode = RotateMode::Fast);
TweenHandle DORotateQuaternion(engine::Transform& target, engine::Quaternion to, float duration);
TweenHandle DOLocalRotateQuaternion(engine::Transform& target, engine::Quaternion to, float duration);

// Local scale.
TweenHandle DOScale(engine::Transform& target, engine::Vector3 to, float duration);
TweenHandle DOScale(engine::Transform& target, float to, float duration);

// Through `waypoints` (world positions; DOLocalPath: local), starting where the transform is when the tween
// starts. Constant speed along the path; `resolution` measures curved paths. SetLookAt turns it along.
TweenHandle DOPath(engine::Transform& target, std::vector<engine::Vector3> waypoints, float duration,
                   PathType pathType = PathType::Linear, PathMode pathMode = PathMode::Full3D, int resolution = 10);
TweenHandle DOLocalPath(engine::Transform& target, std::vector<engine::Vector3> waypoints, float duration,
                        PathType pathType = PathType::Linear, PathMode pathMode = PathMode::Full3D,
                        int resolution = 10);

// Colour (or only its alpha) of anything reachable through a getter and a setter.
TweenHandle DOColor(std::function<engine::Color()> getter, std::function<void(engine::Color)> setter, engine::Color to,
                    float duration);
TweenHandle DOFade(std::function<engine::Color()> getter, std::function<void(engine::Color)> setter, float alpha,
                   float duration);

template <class T>
concept Colored = requires(T& t, engine::Color c) {
    { t.Color() } -> std::convertible_to<engine::Color>;
    t.SetColor(c);
};

// On an object with Color() / SetColor(Color); it becomes the tween's target.
template <Colored T>
TweenHandle DOColor(T& target, engine::Color to, float duration) {
    return DOColor([p = &target] { return engine::Color(p->Color()); },
                   [p = &target](engine::Color c) { p->SetColor(c); }, to, duration)
        .SetTarget(&target);
}

template <Colored T>
TweenHandle DOFade(T& target, float alpha, float duration) {
    return DOFade([p = &target] { return engine::Color(p->Color()); },
                  [p = &target](engine::Color c) { p->SetColor(c); }, alpha, duration)
        .SetTarget(&target);
}

}  // namespace platform::tween
