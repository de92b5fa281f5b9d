/*
 * Moves one item along a curve with two independent routines, one for the appearance and one for
 * the flight. Starting either again stops its predecessor. m_onFinished is handed over once,
 * either at the end of the flight or in OnDestroy if the item goes first.
 */
#include "tolmo/rewards/FlyItemToUI.h"

#include <algorithm>

#include "platform/engine/Animator.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"

namespace Tolmo::Rewards {

using platform::engine::Vector3;

// On one axis with start 0, control 10 and finish 4, t = 0.5 gives a = 5, b = 7 and the point 6;
// the curve is drawn towards the control point without reaching it.
Vector3 FlyItemToUI::Bezier(Vector3 start, Vector3 control, Vector3 finish, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const Vector3 a = start + (control - start) * t;
    const Vector3 b = control + (finish - control) * t;
    return a + (b - a) * t;
}

void FlyItemToUI::ShowAppearanceAnimation(float delay, float duration) {
    StopRoutine(m_appearance);
    m_appearance = StartRoutine(Appear(delay, duration));
}

platform::engine::Routine FlyItemToUI::Appear(float delay, float duration) {
    co_await platform::engine::Seconds{delay};
    if (!m_Animator) co_return;
    const float clip = m_Animator->GetFloat(FlyItemAnimatorKeys::AppearanceAnimDuration);
    // A clip of 1 second to be shown in 0.5 gets speed 2. The speed is set before the trigger, so
    // the appearance starts with it.
    if (duration > 0) m_Animator->SetFloat(FlyItemAnimatorKeys::AppearanceAnimSpeed, clip / duration);
    m_Animator->SetTrigger(FlyItemAnimatorKeys::ShowItem);
}

void FlyItemToUI::ShowFlyAnimation(const platform::engine::Camera& gameCamera, Vector3 finishPosition,
                                   platform::engine::Vector4 offsets, float delay, float duration,
                                   Finished onFinished) {
    StopRoutine(m_flight);
    // Replaces the callback of a flight under way, which is then not called.
    m_onFinished = std::move(onFinished);
    m_startPosition = GetTransform().Position();
    m_finishPosition = finishPosition;
    const Vector3 way = finishPosition - m_startPosition;
    // An item already at its finish has no direction, so up stands in for it.
    const Vector3 dir = glm::length(way) > 1e-6f ? glm::normalize(way) : Vector3{0, 1, 0};
    const Vector3 fwd = glm::normalize(gameCamera.GetTransform().Forward());
    // M's rows are fwd × dir, dir and fwd; the offset is M × (rx, ry, 0).
    const Vector3 across = glm::cross(fwd, dir);
    const float rx = platform::engine::Random::Range(offsets.x, offsets.z);
    const float ry = platform::engine::Random::Range(offsets.y, offsets.w);
    const Vector3 v{rx, ry, 0};
    // With fwd (0, 0, 1) and a way straight up, across is (−1, 0, 0) and the offset (−rx, ry, 0):
    // rx bends the path sideways, ry shifts the control point along it.
    m_offsetPosition = Vector3{glm::dot(across, v), glm::dot(dir, v), glm::dot(fwd, v)};
    const Vector3 control = (m_startPosition + finishPosition) * 0.5f + m_offsetPosition;
    m_flight = StartRoutine(Fly(control, finishPosition, delay, duration));
}

platform::engine::Routine FlyItemToUI::Fly(Vector3 control, Vector3 finish, float delay, float duration) {
    co_await platform::engine::Seconds{delay};
    // Read again after the delay, so an item moved meanwhile does not jump back; the control point
    // still comes from the position at the call.
    const Vector3 start = GetTransform().Position();
    for (float elapsed = 0; elapsed < duration; elapsed += platform::engine::Time::DeltaTime()) {
        GetTransform().SetPosition(Bezier(start, control, finish, duration > 0 ? elapsed / duration : 1));
        co_await platform::engine::NextFrame{};
    }
    // The loop ends before t reaches 1, so the finish is set exactly here. With a duration of 0
    // the loop is skipped and the item goes straight there.
    GetTransform().SetPosition(finish);
    // Emptied before the call, so a callback that destroys the item does not get a second call
    // from OnDestroy.
    Finished finished = std::exchange(m_onFinished, nullptr);
    if (finished) finished(*this);
}

void FlyItemToUI::OnDestroy() {
    Finished finished = std::exchange(m_onFinished, nullptr);
    if (finished) finished(*this);
}

}  // namespace Tolmo::Rewards
