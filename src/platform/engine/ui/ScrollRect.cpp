/*
 * Scrolls a content rectangle inside a view by moving the content's anchored position. Handlers
 * for dragging and the wheel set positions directly, and LateUpdate adds what happens between
 * inputs: spring back, inertia and the change event. All of them work from view and content bounds
 * held in the view's local space, which UpdateBounds refreshes and CalculateOffset only reads, so
 * the bounds must be refreshed first. Layout rebuilds that are still pending run before normalized
 * positions are set and before each late update, because they can resize the content.
 */
#include "platform/engine/ui/ScrollRect.h"

#include <cmath>
#include <limits>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/LayoutRebuilder.h"
#include "platform/engine/ui/RectTransform.h"

namespace platform::engine {

namespace {

// Resistance past an edge: the further out, the less the content follows the finger.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize == 0) return 0;
    // The result approaches the view size but never reaches it. An overshoot of 100 in a view of
    // 500 gives about 49.5, so that much of the pull is held back or let through.
    return (1 - (1 / ((std::fabs(overStretching) * 0.55f / viewSize) + 1))) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}

// Critically damped spring towards target, as the engine's SmoothDamp.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float originalTo = target;
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // True when the step would pass the target. The output then lands exactly on it and the
    // velocity becomes zero, so the spring does not swing back. The division needs a non-zero
    // deltaTime, which LateUpdate checks.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        velocity = (output - originalTo) / deltaTime;
    }
    return output;
}

}  // namespace

RectTransform* ScrollRect::ViewRect() const {
    if (RectTransform* viewport = m_viewport.Get()) return viewport;
    return GetTransform().As<RectTransform>();
}

void ScrollRect::UpdateBounds() const {
    const RectTransform* view = ViewRect();
    // Without a view the earlier bounds stay as they were.
    if (!view) return;
    const Rect vr = view->Rect();
    m_viewBounds = {{vr.x, vr.y}, {vr.x + vr.width, vr.y + vr.height}};
    const RectTransform* content = m_content.Get();
    if (!content) {
        m_contentBounds = {};
        return;
    }
    // The content's corners go through world space into the view's space, so scale or rotation
    // between the two is taken into account.
    const Matrix4x4 toView = view->WorldToLocalMatrix();
    const auto corners = content->WorldCorners();
    Vector2 mn{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vector2 mx = -mn;
    for (const Vector3& c : corners) {
        const Vector3 p = Vector3(toView * Vector4(c, 1.0f));
        mn = glm::min(mn, Vector2{p.x, p.y});
        mx = glm::max(mx, Vector2{p.x, p.y});
    }
    // Content smaller than the view is padded to the view's size, growing away from its pivot, so it
    // cannot scroll and rests where its pivot says.
    Vector2 size = mx - mn;
    Vector2 centre = (mn + mx) * 0.5f;
    const Vector2 viewSize = m_viewBounds.Size();
    const Vector2 pivot = content->Pivot();
    for (int axis = 0; axis < 2; ++axis) {
        const float excess = viewSize[axis] - size[axis];
        if (excess > 0) {
            // With a view of 500 and content of 300 spanning -50 to 250 at pivot 1, the excess is
            // 200 and the centre moves from 100 to 0. The padded bounds run from -250 to 250,
            // keeping the upper edge.
            centre[axis] -= excess * (pivot[axis] - 0.5f);
            size[axis] = viewSize[axis];
        }
    }
    m_contentBounds = {centre - size * 0.5f, centre + size * 0.5f};
}

// Returns the correction that brings the content back to the view's edge after a move by delta, or
// zero if no gap opens. For a view of 0 to 500 and content of 0 to 800, a delta of 40 on x leaves
// a gap of 40 at the left, so the offset is -40. The small tolerance keeps rounding from counting
// as a gap.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset{0, 0};
    if (m_movementType == MovementType::Unrestricted) return offset;
    Vector2 mn = m_contentBounds.min + delta;
    Vector2 mx = m_contentBounds.max + delta;
    if (m_horizontal) {
        const float maxOffset = m_viewBounds.max.x - mx.x;
        const float minOffset = m_viewBounds.min.x - mn.x;
        if (minOffset < -0.001f) {
            offset.x = minOffset;
        } else if (maxOffset > 0.001f) {
            offset.x = maxOffset;
        }
    }
    if (m_vertical) {
        const float maxOffset = m_viewBounds.max.y - mx.y;
        const float minOffset = m_viewBounds.min.y - mn.y;
        if (maxOffset > 0.001f) {
            offset.y = maxOffset;
        } else if (minOffset < -0.001f) {
            offset.y = minOffset;
        }
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* content = m_content.Get();
    if (!content) return;
    const Vector2 current = content->AnchoredPosition();
    // An axis that may not scroll keeps its current position, whatever the caller worked out.
    if (!m_horizontal) position.x = current.x;
    if (!m_vertical) position.y = current.y;
    if (position != current) {
        content->SetAnchoredPosition(position);
        UpdateBounds();
    }
}

float ScrollRect::NormalizedOnAxis(int axis) const {
    UpdateBounds();
    const float contentSize = m_contentBounds.Size()[axis];
    const float viewSize = m_viewBounds.Size()[axis];
    // Content that fits has no hidden length to divide by, so the answer is simply one end or the
    // other.
    if (contentSize <= viewSize || Math::Approximately(contentSize, viewSize)) {
        return m_viewBounds.min[axis] > m_contentBounds.min[axis] ? 1.0f : 0.0f;
    }
    // 0 means the lower or left edges meet, 1 the upper or right ones. A view from -250 to 250
    // over content from -550 to 250 gives 300 / 300 = 1.
    return (m_viewBounds.min[axis] - m_contentBounds.min[axis]) / (contentSize - viewSize);
}

void ScrollRect::SetNormalizedOnAxis(float value, int axis) {
    RectTransform* content = m_content.Get();
    if (!content) return;
    // The hidden length below depends on the content's final size, so queued layout has to run
    // first.
    LayoutRebuilder::RebuildPending();
    UpdateBounds();
    const float hiddenLength = m_contentBounds.Size()[axis] - m_viewBounds.Size()[axis];
    const float contentBoundsMin = m_viewBounds.min[axis] - value * hiddenLength;
    Vector2 anchored = content->AnchoredPosition();
    // Shifts the anchored position by the distance the content's lower bound has to travel.
    const float target = anchored[axis] + contentBoundsMin - m_contentBounds.min[axis];
    if (std::fabs(anchored[axis] - target) > 0.01f) {
        anchored[axis] = target;
        content->SetAnchoredPosition(anchored);
        // Leftover speed would carry the content away from the position just set.
        m_velocity[axis] = 0;
        UpdateBounds();
    }
}

Vector2 ScrollRect::NormalizedPosition() const {
    return {NormalizedOnAxis(0), NormalizedOnAxis(1)};
}

void ScrollRect::SetNormalizedPosition(Vector2 position) {
    SetNormalizedOnAxis(position.x, 0);
    SetNormalizedOnAxis(position.y, 1);
}

float ScrollRect::HorizontalNormalizedPosition() const {
    return NormalizedOnAxis(0);
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) {
    SetNormalizedOnAxis(value, 0);
}

float ScrollRect::VerticalNormalizedPosition() const {
    return NormalizedOnAxis(1);
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
    SetNormalizedOnAxis(value, 1);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& /*eventData*/) {
    // Pressing stops a gliding content at once, even if no drag follows.
    m_velocity = {0, 0};
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    RectTransform* content = m_content.Get();
    if (!IsActiveAndEnabled() || !content) return;
    UpdateBounds();
    m_pointerStartLocalCursor = ViewRect()->ScreenToLocalPoint(eventData.position);
    // Each drag step is computed from this start and the total cursor movement, so corrections at
    // the edges do not build up from step to step.
    m_contentStartPosition = content->AnchoredPosition();
    m_dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    RectTransform* content = m_content.Get();
    if (!m_dragging || !IsActiveAndEnabled() || !content) return;
    const Vector2 localCursor = ViewRect()->ScreenToLocalPoint(eventData.position);
    UpdateBounds();
    Vector2 position = m_contentStartPosition + (localCursor - m_pointerStartLocalCursor);
    const Vector2 offset = CalculateOffset(position - content->AnchoredPosition());
    // Puts the content exactly at the edge if it was pulled too far. Elastic movement then gives
    // part of the pull back: 100 past the left edge of a view 500 wide has an offset of -100, and
    // subtracting about -49.5 leaves the content about 49.5 past the edge.
    position += offset;
    if (m_movementType == MovementType::Elastic) {
        if (offset.x != 0) position.x -= RubberDelta(offset.x, m_viewBounds.Size().x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, m_viewBounds.Size().y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& /*eventData*/) {
    m_dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
    RectTransform* content = m_content.Get();
    if (!IsActiveAndEnabled() || !content) return;
    UpdateBounds();
    Vector2 delta = eventData.scrollDelta;
    // Wheel up moves the content down, to show what is above.
    delta.y *= -1;
    if (m_vertical && !m_horizontal) {
        // With a single scrolling axis, the stronger wheel direction drives it, so a vertical
        // wheel also scrolls a horizontal list.
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (m_horizontal && !m_vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    if (eventData.IsScrolling()) m_scrolling = true;
    Vector2 position = content->AnchoredPosition() + delta * m_scrollSensitivity;
    // Only clamped movement is held at the edge here; elastic content may overshoot and is pulled
    // back by LateUpdate.
    if (m_movementType == MovementType::Clamped) position += CalculateOffset(position - content->AnchoredPosition());
    SetContentAnchoredPosition(position);
    UpdateBounds();
}

void ScrollRect::UpdatePrevData() {
    if (RectTransform* content = m_content.Get()) m_prevPosition = content->AnchoredPosition();
    m_prevViewBounds = m_viewBounds;
    m_prevContentBounds = m_contentBounds;
    m_hasPrevData = true;
}

void ScrollRect::LateUpdate() {
    RectTransform* content = m_content.Get();
    if (!content) return;
    LayoutRebuilder::RebuildPending();
    UpdateBounds();
    const float dt = Time::UnscaledDeltaTime();
    Vector2 offset = CalculateOffset({0, 0});
    if (dt > 0) {
        // During a drag the pointer alone decides the position, so spring and inertia wait until
        // it ends.
        if (!m_dragging && (offset != Vector2{0, 0} || m_velocity != Vector2{0, 0})) {
            Vector2 position = content->AnchoredPosition();
            for (int axis = 0; axis < 2; ++axis) {
                if (m_movementType == MovementType::Elastic && offset[axis] != 0) {
                    float speed = m_velocity[axis];
                    // A wheel step in this frame makes the spring three times slower, so it does
                    // not fight the scrolling as hard.
                    const float smoothTime = m_scrolling ? m_elasticity * 3.0f : m_elasticity;
                    position[axis] = SmoothDamp(position[axis], position[axis] + offset[axis], speed, smoothTime, dt);
                    if (std::fabs(speed) < 1) speed = 0;
                    m_velocity[axis] = speed;
                } else if (m_inertia) {
                    // The rate is what remains after one second, which makes the slowdown
                    // independent of the frame rate. With a rate of 0.25 and a step of 0.5 seconds
                    // the speed halves.
                    m_velocity[axis] *= std::pow(m_decelerationRate, dt);
                    if (std::fabs(m_velocity[axis]) < 1) m_velocity[axis] = 0;
                    position[axis] += m_velocity[axis] * dt;
                } else {
                    m_velocity[axis] = 0;
                }
            }
            if (m_movementType == MovementType::Clamped) {
                offset = CalculateOffset(position - content->AnchoredPosition());
                position += offset;
            }
            SetContentAnchoredPosition(position);
        }
        if (m_dragging && m_inertia) {
            const Vector2 newVelocity = (content->AnchoredPosition() - m_prevPosition) / dt;
            // Blends towards the drag's speed, which the content keeps on release. A frame of 0.02
            // seconds gives the new value a weight of 0.2, and the cap at 1 prevents overshooting
            // on long frames.
            m_velocity = m_velocity + (newVelocity - m_velocity) * std::min(1.0f, dt * 10);
        }
    }
    if (!m_hasPrevData || m_viewBounds != m_prevViewBounds || m_contentBounds != m_prevContentBounds ||
        content->AnchoredPosition() != m_prevPosition) {
        const bool first = !m_hasPrevData;
        // Recorded before the listeners run, so a move made by one of them differs from the record
        // and is noticed in the next late update. The first pass after enabling only records and
        // sends no event.
        UpdatePrevData();
        if (!first) m_onValueChanged.Invoke(NormalizedPosition());
    }
    m_scrolling = false;
}

void ScrollRect::OnEnable() {
    m_hasPrevData = false;
}

void ScrollRect::OnDisable() {
    // Clearing this makes later drag events do nothing until a new drag begins.
    m_dragging = false;
    m_scrolling = false;
    m_velocity = {0, 0};
}

}  // namespace platform::engine
