#include "platform/tween/Shortcuts.h"

#include <memory>

#include "platform/engine/Transform.h"
#include "platform/tween/PathTweener.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweeners.h"

namespace platform::tween {

using engine::Transform;
using engine::Vector3;

namespace {

TweenHandle Start(std::unique_ptr<Tween> tween, Transform& target) {
    tween->SetTarget(&target, &target);
    return TweenHandle(TweenManager::Require().Add(std::move(tween)));
}

// Only one axis of the position moves, so other tweens or code may drive the rest.
TweenHandle MoveAxis(Transform& target, int axis, float to, float duration, bool local) {
    Transform* t = &target;
    auto getter = [t, axis, local] { return (local ? t->LocalPosition() : t->Position())[axis]; };
    auto setter = [t, axis, local](float value) {
        Vector3 p = local ? t->LocalPosition() : t->Position();
        p[axis] = value;
        if (local) {
            t->SetLocalPosition(p);
        } else {
            t->SetPosition(p);
        }
    };
    return Start(std::make_unique<ValueTweener<float>>(getter, setter, to, duration), target);
}

}  // namespace

TweenHandle DOMove(Transform& target, Vector3 to, float duration) {
    Transform* t = &target;
    return Start(std::make_unique<ValueTweener<Vector3>>([t] { return t->Position(); },
                                                         [t](Vector3 p) { t->SetPosition(p); }, to, duration),
                 target);
}

TweenHandle DOMoveX(Transform& target, float to, float duration) { return MoveAxis(target, 0, to, duration, false); }
TweenHandle DOMoveY(Transform& target, float to, float duration) { return MoveAxis(target, 1, to, duration, false); }
TweenHandle DOMoveZ(Transform& target, float to, float duration) { return MoveAxis(target, 2, to, duration, false); }

TweenHandle DOLocalMove(Transform& target, Vector3 to, float duration) {
    Transform* t = &target;
    return Start(std::make_unique<ValueTweener<Vector3>>([t] { return t->LocalPosition(); },
                                                         [t](Vector3 p) { t->SetLocalPosition(p); }, to, duration),
                 target);
}

TweenHandle DOLocalMoveX(Transform& target, float to, float duration) {
    return MoveAxis(target, 0, to, duration, true);
}
TweenHandle DOLocalMoveY(Transform& target, float to, float duration) {
    return MoveAxis(target, 1, to, duration, true);
}
TweenHandle DOLocalMoveZ(Transform& target, float to, float duration) {
    return MoveAxis(target, 2, to, duration, true);
}

TweenHandle DORotate(Transform& target, Vector3 eulerTo, float duration, RotateMode mode) {
    return Start(std::make_unique<RotationTweener>(target, eulerTo, duration, mode, false), target);
}

TweenHandle DOLocalRotate(Transform& target, Vector3 eulerTo, float duration, RotateMode mode) {
    return Start(std::make_unique<RotationTweener>(target, eulerTo, duration, mode, true), target);
}

TweenHandle DORotateQuaternion(Transform& target, engine::Quaternion to, float duration) {
    return Start(std::make_unique<QuaternionTweener>(target, to, duration, false), target);
}

TweenHandle DOLocalRotateQuaternion(Transform& target, engine::Quaternion to, float duration) {
    return Start(std::make_unique<QuaternionTweener>(target, to, duration, true), target);
}

TweenHandle DOScale(Transform& target, Vector3 to, float duration) {
    Transform* t = &target;
    return Start(std::make_unique<ValueTweener<Vector3>>([t] { return t->LocalScale(); },
                                                         [t](Vector3 s) { t->SetLocalScale(s); }, to, duration),
                 target);
}

TweenHandle DOScale(Transform& target, float to, float duration) { return DOScale(target, Vector3(to), duration); }

TweenHandle DOPath(Transform& target, std::vector<Vector3> waypoints, float duration, PathType pathType,
                   PathMode pathMode, int resolution) {
    return Start(
        std::make_unique<PathTweener>(target, std::move(waypoints), duration, pathType, pathMode, resolution, false),
        target);
}

TweenHandle DOLocalPath(Transform& target, std::vector<Vector3> waypoints, float duration, PathType pathType,
                        PathMode pathMode, int resolution) {
    return Start(
        std::make_unique<PathTweener>(target, std::move(waypoints), duration, pathType, pathMode, resolution, true),
        target);
}

TweenHandle DOColor(std::function<engine::Color()> getter, std::function<void(engine::Color)> setter, engine::Color to,
                    float duration) {
    return DOTween::To<engine::Color>(std::move(getter), std::move(setter), to, duration);
}

TweenHandle DOFade(std::function<engine::Color()> getter, std::function<void(engine::Color)> setter, float alpha,
                   float duration) {
    auto get = [getter] { return getter().a; };
    auto set = [getter, setter = std::move(setter)](float a) {
        engine::Color c = getter();
        c.a = a;
        setter(c);
    };
    return DOTween::To<float>(get, set, alpha, duration);
}

}  // namespace platform::tween
