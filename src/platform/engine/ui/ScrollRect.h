// A scroll view: a content rectangle moved inside a viewport by dragging or scrolling, with
// elastic or clamped edges and inertia after release. Positions are normalised: 0 is the left
// (or bottom) end, 1 the right (or top) end.
#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/ui/PointerEventData.h"

namespace platform::engine {

class RectTransform;

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    RectTransform* Content() const { return m_content.Get(); }
    void SetContent(RectTransform* content) { m_content = content; }
    // The visible window; the scroll view's own rectangle when not set.
    RectTransform* Viewport() const { return m_viewport.Get(); }
    void SetViewport(RectTransform* viewport) { m_viewport = viewport; }
    bool Horizontal() const { return m_horizontal; }
    void SetHorizontal(bool value) { m_horizontal = value; }
    bool Vertical() const { return m_vertical; }
    void SetVertical(bool value) { m_vertical = value; }
    MovementType GetMovementType() const { return m_movementType; }
    void SetMovementType(MovementType type) { m_movementType = type; }
    float Elasticity() const { return m_elasticity; }
    void SetElasticity(float value) { m_elasticity = value; }
    bool Inertia() const { return m_inertia; }
    void SetInertia(bool value) { m_inertia = value; }
    // Fraction of the velocity left after one second.
    float DecelerationRate() const { return m_decelerationRate; }
    void SetDecelerationRate(float value) { m_decelerationRate = value; }
    float ScrollSensitivity() const { return m_scrollSensitivity; }
    void SetScrollSensitivity(float value) { m_scrollSensitivity = value; }
    Vector2 Velocity() const { return m_velocity; }
    void SetVelocity(Vector2 velocity) { m_velocity = velocity; }
    void StopMovement() { m_velocity = {0, 0}; }
    bool IsDragging() const { return m_dragging; }

    Vector2 NormalizedPosition() const;
    void SetNormalizedPosition(Vector2 position);
    float HorizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float value);
    float VerticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float value);
    // Raised with the normalised position when content, view or position changed in a frame.
    EventSink<Vector2> OnValueChanged() { return m_onValueChanged.Sink(); }

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Bounds {
        Vector2 min{0, 0};
        Vector2 max{0, 0};
        Vector2 Size() const { return max - min; }
        friend bool operator==(const Bounds&, const Bounds&) = default;
    };

    RectTransform* ViewRect() const;
    void UpdateBounds() const;
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 position);
    float NormalizedOnAxis(int axis) const;
    void SetNormalizedOnAxis(float value, int axis);
    void UpdatePrevData();

    Ref<RectTransform> m_content;
    Ref<RectTransform> m_viewport;
    bool m_horizontal = true;
    bool m_vertical = true;
    MovementType m_movementType = MovementType::Elastic;
    float m_elasticity = 0.1f;
    bool m_inertia = true;
    float m_decelerationRate = 0.135f;
    float m_scrollSensitivity = 1.0f;
    Vector2 m_velocity{0, 0};
    bool m_dragging = false;
    bool m_scrolling = false;
    Vector2 m_pointerStartLocalCursor{0, 0};
    Vector2 m_contentStartPosition{0, 0};
    // Bounds in the viewport's local space, recomputed before use.
    mutable Bounds m_viewBounds;
    mutable Bounds m_contentBounds;
    Bounds m_prevViewBounds;
    Bounds m_prevContentBounds;
    Vector2 m_prevPosition{0, 0};
    bool m_hasPrevData = false;
    Event<Vector2> m_onValueChanged;
};

}  // namespace platform::engine
