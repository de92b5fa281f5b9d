/*
 * Builds tweens that move, turn, scale or recolour engine objects and hands them to the
 * TweenManager. The transform functions go through Start, which makes the tween, ties it to the
 * transform and adds it; plain value tweens read and write through small getter and setter
 * lambdas, while rotations and paths use tweener classes that take the transform themselves. The
 * colour functions work on accessors supplied by the caller through Tweens::To and set no target
 * here.
 */
#include "platform/tween/Shortcuts.h"

#include <utility>

#include "platform/engine/Transform.h"
#include "platform/tween/PathTweener.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweeners.h"

namespace platform::tween {

using engine::Transform;
using engine::Vector3;

namespace {

template <class T, class... Args>
TweenHandle Start(Transform& target, Args&&... args) {
    TweenManager& manager = TweenManager::Require();
    TweenPtr tween = manager.Make<T>(std::forward<Args>(args)...);
    // The transform serves both as the key to look tweens up by and as the live object to watch,
    // and is set before the manager takes the tween. The lambdas below keep raw pointers to it, so
    // they rely on MoveTo checking that the target still exists before applying a value.
    tween->SetTarget(&target, &target);
    return TweenHandle(manager.Add(std::move(tween)));
}

// Only one axis of the position moves, so other tweens or code may drive the rest.
TweenHandle MoveAxis(Transform& target, int axis, float to, float duration, bool local) {
    Transform* t = &target;
    auto getter = [t, axis, local] { return (local ? t->LocalPosition() : t->Position())[axis]; };
    auto setter = [t, axis, local](float value) {
        // Read afresh at each write, so changes to the other axes survive: with the position at
        // (1, 2, 3), writing 5 on axis 1 gives (1, 5, 3).
        Vector3 p = local ? t->LocalPosition() : t->Position();
        p[axis] = value;
        if (local) {
            t->SetLocalPosition(p);
        } else {
            t->SetPosition(p);
        }
    };
    return Start<ValueTweener<float>>(target, getter, setter, to, duration);
}

}  // namespace

TweenHandle TweenMove(Transform& target, Vector3 to, float duration) {
    Transform* t = &target;
    return Start<ValueTweener<Vector3>>(
        target, [t] { return t->Position(); }, [t](Vector3 p) { t->SetPosition(p); }, to, duration);
}

TweenHandle TweenMoveX(Transform& target, float to, float duration) {
    return MoveAxis(target, 0, to, duration, false);
}
TweenHandle TweenMoveY(Transform& target, float to, float duration) {
    return MoveAxis(target, 1, to, duration, false);
}
TweenHandle TweenMoveZ(Transform& target, float to, float duration) {
    return MoveAxis(target, 2, to, duration, false);
}

TweenHandle TweenLocalMove(Transform& target, Vector3 to, float duration) {
    Transform* t = &target;
    return Start<ValueTweener<Vector3>>(
        target, [t] { return t->LocalPosition(); }, [t](Vector3 p) { t->SetLocalPosition(p); }, to, duration);
}

TweenHandle TweenLocalMoveX(Transform& target, float to, float duration) {
    return MoveAxis(target, 0, to, duration, true);
}
TweenHandle TweenLocalMoveY(Transform& target, float to, float duration) {
    return MoveAxis(target, 1, to, duration, true);
}
TweenHandle TweenLocalMoveZ(Transform& target, float to, float duration) {
    return MoveAxis(target, 2, to, duration, true);
}

TweenHandle TweenRotate(Transform& target, Vector3 eulerTo, float duration, RotateMode mode) {
    return Start<RotationTweener>(target, target, eulerTo, duration, mode, false);
}

TweenHandle TweenLocalRotate(Transform& target, Vector3 eulerTo, float duration, RotateMode mode) {
    return Start<RotationTweener>(target, target, eulerTo, duration, mode, true);
}

TweenHandle TweenRotateQuaternion(Transform& target, engine::Quaternion to, float duration) {
    return Start<QuaternionTweener>(target, target, to, duration, false);
}

TweenHandle TweenLocalRotateQuaternion(Transform& target, engine::Quaternion to, float duration) {
    return Start<QuaternionTweener>(target, target, to, duration, true);
}

TweenHandle TweenScale(Transform& target, Vector3 to, float duration) {
    Transform* t = &target;
    return Start<ValueTweener<Vector3>>(
        target, [t] { return t->LocalScale(); }, [t](Vector3 s) { t->SetLocalScale(s); }, to, duration);
}

TweenHandle TweenScale(Transform& target, float to, float duration) {
    return TweenScale(target, Vector3(to), duration);
}

TweenHandle TweenPathMove(Transform& target, std::vector<Vector3> waypoints, float duration, PathType pathType,
                          PathMode pathMode, int resolution) {
    // The first `target` is for Start and the second goes to the tweener's constructor; the last
    // argument picks world (false) or local (true) space.
    return Start<PathTweener>(target, target, std::move(waypoints), duration, pathType, pathMode, resolution, false);
}

TweenHandle TweenLocalPathMove(Transform& target, std::vector<Vector3> waypoints, float duration, PathType pathType,
                               PathMode pathMode, int resolution) {
    return Start<PathTweener>(target, target, std::move(waypoints), duration, pathType, pathMode, resolution, true);
}

TweenHandle TweenColor(std::function<engine::Color()> getter, std::function<void(engine::Color)> setter,
                       engine::Color to, float duration) {
    return Tweens::To<engine::Color>(std::move(getter), std::move(setter), to, duration);
}

TweenHandle TweenFade(std::function<engine::Color()> getter, std::function<void(engine::Color)> setter, float alpha,
                      float duration) {
    auto get = [getter] { return getter().a; };
    // The getter is copied into both lambdas because the setter needs it too: it rereads the
    // colour and replaces only alpha, so red, green and blue may be changed by others while the
    // fade runs. Writing alpha 0.5 over (0.2, 0.4, 0.6, 1) gives (0.2, 0.4, 0.6, 0.5).
    auto set = [getter, setter = std::move(setter)](float a) {
        engine::Color c = getter();
        c.a = a;
        setter(c);
    };
    return Tweens::To<float>(get, set, alpha, duration);
}

}  // namespace platform::tween
