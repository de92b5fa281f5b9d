// The tweens of single values: any value behind a getter/setter pair, and transform rotations.
#pragma once

#include <functional>

#include "platform/engine/EngineFwd.h"
#include "platform/engine/Math.h"
#include "platform/tween/Tween.h"

namespace platform::tween {

// float, int (rounded half to even), Vector2/3/4 and Color (per channel).
template <class T>
class ValueTweener final : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;

    ValueTweener(Getter getter, Setter setter, T endValue, float duration);
    void From(bool isRelative = false) override;

private:
    bool Startup() override;
    void ApplyMove(int prevLoops, double prevPosition, bool wasComplete, detail::MoveMode mode) override;

    Getter m_getter;
    Setter m_setter;
    T m_start{};
    T m_end{};
    T m_change{};
    bool m_fromApplied = false;
};

// Euler-angle rotation of a transform in one of the RotateModes.
class RotationTweener final : public Tween {
public:
    RotationTweener(engine::Transform& target, engine::Vector3 endEuler, float duration, RotateMode mode, bool local);
    void From(bool isRelative = false) override;

private:
    bool Startup() override;
    void ApplyMove(int prevLoops, double prevPosition, bool wasComplete, detail::MoveMode mode) override;
    engine::Quaternion Get() const;
    void Set(const engine::Quaternion& rotation) const;

    engine::Transform* m_transform;  // valid while the tween lives: the tween stops when its target goes
    engine::Vector3 m_end;
    engine::Vector3 m_startEuler{0, 0, 0};
    engine::Vector3 m_change{0, 0, 0};
    engine::Quaternion m_startRotation = engine::Math::Identity();
    RotateMode m_mode;
    bool m_local;
    bool m_fromApplied = false;
};

// Rotation of a transform to a quaternion, the shortest way.
class QuaternionTweener final : public Tween {
public:
    QuaternionTweener(engine::Transform& target, engine::Quaternion end, float duration, bool local);
    void From(bool isRelative = false) override;

private:
    bool Startup() override;
    void ApplyMove(int prevLoops, double prevPosition, bool wasComplete, detail::MoveMode mode) override;
    engine::Quaternion Get() const;
    void Set(const engine::Quaternion& rotation) const;

    engine::Transform* m_transform;
    engine::Quaternion m_start = engine::Math::Identity();
    engine::Quaternion m_end;
    bool m_local;
    bool m_fromApplied = false;
};

}  // namespace platform::tween
