/*
 * Implements the tweens that drive a single value or a transform's rotation. The start is read in
 * Startup, or earlier when From is called, which swaps the ends and shows the new start at once.
 * ApplyMove then computes the value afresh from the stored start and the current progress instead
 * of adding steps, so jumps and backward moves need no special handling and rounding errors do not
 * build up.
 */
#include "platform/tween/Tweeners.h"

#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"

namespace platform::tween {

using engine::Color;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Arithmetic of tweened values: a + b, a - b, a * k, and start + change * progress.
template <class T>
struct ValueMath {
    static T Add(const T& a, const T& b) { return a + b; }
    static T Sub(const T& a, const T& b) { return a - b; }
    static T Scale(const T& a, float k) { return a * k; }
    // `e` is not clamped, so an ease that overshoots carries the value past its end.
    static T Lerp(const T& start, const T& change, float e) { return start + change * e; }
};

// Calculates in double because a float holds whole numbers exactly only up to 16,777,216. Halves
// go to the even neighbour in the default rounding mode: start 0, change 5 at 0.5 gives 2.5, which
// becomes 2.
template <>
struct ValueMath<int> {
    static int Add(int a, int b) { return a + b; }
    static int Sub(int a, int b) { return a - b; }
    static int Scale(int a, float k) { return static_cast<int>(std::nearbyint(static_cast<double>(a) * k)); }
    static int Lerp(int start, int change, float e) {
        return static_cast<int>(std::nearbyint(static_cast<double>(start) + static_cast<double>(change) * e));
    }
};

template <>
struct ValueMath<Color> {
    static Color Add(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
    static Color Sub(const Color& a, const Color& b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
    static Color Scale(const Color& a, float k) { return {a.r * k, a.g * k, a.b * k, a.a * k}; }
    static Color Lerp(const Color& start, const Color& change, float e) { return Add(start, Scale(change, e)); }
};

// Each axis of `end - start` folded into -180..180, so the turn takes the short way.
Vector3 ShortestChange(Vector3 start, Vector3 end) {
    Vector3 change;
    for (int axis = 0; axis < 3; ++axis) {
        float target = end[axis];
        // Drops whole turns from a large target: 730 becomes 10.
        if (target > 360) target = std::fmod(target, 360.0f);
        float delta = target - start[axis];
        const float size = std::fabs(delta);
        // Goes the other way round when the difference exceeds half a turn. From 350 to 10 the
        // delta is -340, which becomes 360 - 340 = 20. Exactly 180 keeps its sign.
        if (size > 180) delta = delta > 0 ? -(360 - size) : 360 - size;
        change[axis] = delta;
    }
    return change;
}

}  // namespace

// ---- values ----

template <class T>
ValueTweener<T>::ValueTweener(Getter getter, Setter setter, T endValue, float duration)
    : Tween(duration), m_getter(std::move(getter)), m_setter(std::move(setter)), m_end(endValue) {}

// Works once, and only before startup. With a current value of 2 and an end of 5 the tween runs
// from 5 to 2, or from 7 to 2 when relative.
template <class T>
void ValueTweener<T>::From(bool isRelative) {
    if (StartupDone() || m_fromApplied) return;
    const T current = m_getter();
    m_start = isRelative ? ValueMath<T>::Add(current, m_end) : m_end;
    m_end = current;
    m_fromApplied = true;
    // Written right away, so the target does not show its old value until the tween first moves.
    m_setter(m_start);
}

template <class T>
bool ValueTweener<T>::Startup() {
    // After From both ends are already absolute, and reading the start or adding the relative
    // offset again would spoil them. Otherwise a relative end of 5 on a value of 10 becomes 15.
    if (!m_fromApplied) {
        m_start = m_getter();
        if (IsRelative()) m_end = ValueMath<T>::Add(m_start, m_end);
    }
    m_change = ValueMath<T>::Sub(m_end, m_start);
    return true;
}

// The arguments about the previous state are not needed, as the value depends on current progress
// alone. The loop offset shifts the base by whole changes: start 0, change 10, offset 2 at
// progress 0.5 gives 20 + 5 = 25.
template <class T>
void ValueTweener<T>::ApplyMove(int, double, bool, detail::MoveMode) {
    int loopOffset = 0;
    const float e = CurrentProgress(loopOffset);
    const T base = loopOffset
                       ? ValueMath<T>::Add(m_start, ValueMath<T>::Scale(m_change, static_cast<float>(loopOffset)))
                       : m_start;
    m_setter(ValueMath<T>::Lerp(base, m_change, e));
}

// The template bodies live in this source file, so these are the types other sources can link
// against; a new value type needs its own line here.
template class ValueTweener<float>;
template class ValueTweener<int>;
template class ValueTweener<engine::Vector2>;
template class ValueTweener<engine::Vector3>;
template class ValueTweener<engine::Vector4>;
template class ValueTweener<Color>;

// ---- Euler rotations ----

RotationTweener::RotationTweener(engine::Transform& target, Vector3 endEuler, float duration, RotateMode mode,
                                 bool local)
    : Tween(duration), m_transform(&target), m_end(endEuler), m_mode(mode), m_local(local) {}

Quaternion RotationTweener::Get() const {
    return m_local ? m_transform->LocalRotation() : m_transform->Rotation();
}

void RotationTweener::Set(const Quaternion& rotation) const {
    if (m_local) {
        m_transform->SetLocalRotation(rotation);
    } else {
        m_transform->SetRotation(rotation);
    }
}

void RotationTweener::From(bool isRelative) {
    if (StartupDone() || m_fromApplied) return;
    // In these modes m_end is an amount to turn by, not an orientation, so there is nothing to
    // swap. m_fromApplied stays false and Startup reads the start as usual.
    if (m_mode == RotateMode::WorldAxisAdd || m_mode == RotateMode::LocalAxisAdd) {
        engine::Log::Warning("From() is not supported on axis-add rotations; the tween plays forwards.");
        return;
    }
    // Angles read back from a rotation may differ from the numbers once set, since several Euler
    // triples describe the same orientation.
    const Vector3 current = engine::Math::EulerAngles(Get());
    m_startEuler = isRelative ? current + m_end : m_end;
    m_end = current;
    m_fromApplied = true;
    m_startRotation = engine::Math::Euler(m_startEuler);
    Set(m_startRotation);
}

bool RotationTweener::Startup() {
    if (!m_fromApplied) {
        m_startRotation = Get();
        m_startEuler = engine::Math::EulerAngles(m_startRotation);
    }
    // From has already worked the relative offset into m_startEuler, so it must not count twice.
    const bool relative = IsRelative() && !m_fromApplied;
    switch (m_mode) {
        case RotateMode::WorldAxisAdd:
        case RotateMode::LocalAxisAdd:
            m_change = m_end;
            break;
        case RotateMode::FastBeyond360:
            // Keeps whole turns: from 0 to 360 the change is 360, where Fast would fold it to 0.
            m_change = relative ? m_end : m_end - m_startEuler;
            break;
        case RotateMode::Fast:
            m_change = relative ? m_end : ShortestChange(m_startEuler, m_end);
            break;
    }
    return true;
}

void RotationTweener::ApplyMove(int, double, bool, detail::MoveMode) {
    int loopOffset = 0;
    // Whole loops add to the progress. At offset 2 and progress 0.5 the amount is 2.5, so a change
    // of 90 degrees has turned 225.
    const float amount = CurrentProgress(loopOffset) + static_cast<float>(loopOffset);
    switch (m_mode) {
        case RotateMode::WorldAxisAdd:
            // The order of the product picks the axes: the added turn on the left acts about the
            // outer axes, on the right, as in the next case, about the object's own.
            Set(engine::Math::Euler(m_change * amount) * m_startRotation);
            break;
        case RotateMode::LocalAxisAdd:
            Set(m_startRotation * engine::Math::Euler(m_change * amount));
            break;
        case RotateMode::Fast:
        case RotateMode::FastBeyond360:
            // Interpolates the angles and not the quaternions, which could not tell a full turn
            // from none.
            Set(engine::Math::Euler(m_startEuler + m_change * amount));
            break;
    }
}

// ---- quaternions ----

QuaternionTweener::QuaternionTweener(engine::Transform& target, Quaternion end, float duration, bool local)
    : Tween(duration), m_transform(&target), m_end(glm::normalize(end)), m_local(local) {}

Quaternion QuaternionTweener::Get() const {
    return m_local ? m_transform->LocalRotation() : m_transform->Rotation();
}

void QuaternionTweener::Set(const Quaternion& rotation) const {
    if (m_local) {
        m_transform->SetLocalRotation(rotation);
    } else {
        m_transform->SetRotation(rotation);
    }
}

void QuaternionTweener::From(bool isRelative) {
    if (StartupDone() || m_fromApplied) return;
    const Quaternion current = Get();
    // Multiplying on the right applies the offset about the object's own axes, the same order
    // Startup uses for relative tweens.
    m_start = isRelative ? current * m_end : m_end;
    m_end = current;
    m_fromApplied = true;
    Set(m_start);
}

// Stores no change value, because slerp works directly from the two end rotations.
bool QuaternionTweener::Startup() {
    if (!m_fromApplied) {
        m_start = Get();
        if (IsRelative()) m_end = m_start * m_end;
    }
    return true;
}

void QuaternionTweener::ApplyMove(int, double, bool, detail::MoveMode) {
    int loopOffset = 0;
    const float e = CurrentProgress(loopOffset);
    // glm's slerp takes the shorter arc and extrapolates for overshooting eases.
    Set(glm::slerp(m_start, m_end, e));
}

}  // namespace platform::tween
