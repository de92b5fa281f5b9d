// The placement of a UI object: a rectangle anchored to its parent's rectangle, in canvas units.
//
// The transform's local position stays the truth for where the pivot sits (so tweens and world
// placement work as on any transform); the anchored position is read and written relative to the
// anchor reference point in the parent's rectangle. When a parent's rectangle changes, the children
// are moved so that their anchored positions stay put, as the engine's UI does.
#pragma once

#include <array>

#include "platform/engine/Transform.h"

namespace platform::engine {

class RectTransform : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left, Right, Top, Bottom };

    Vector2 AnchorMin() const { return m_anchorMin; }
    void SetAnchorMin(Vector2 anchor);
    Vector2 AnchorMax() const { return m_anchorMax; }
    void SetAnchorMax(Vector2 anchor);
    void SetAnchors(Vector2 anchorMin, Vector2 anchorMax);
    Vector2 Pivot() const { return m_pivot; }
    void SetPivot(Vector2 pivot);
    // Position of the pivot relative to the anchor reference point.
    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(Vector2 position);
    Vector3 AnchoredPosition3D() const;
    void SetAnchoredPosition3D(Vector3 position);
    // Size relative to the distance between the anchors.
    Vector2 SizeDelta() const { return m_sizeDelta; }
    void SetSizeDelta(Vector2 sizeDelta);
    // Lower-left corner relative to the lower-left anchor; upper-right corner relative to the upper-right one.
    Vector2 OffsetMin() const;
    void SetOffsetMin(Vector2 offset);
    Vector2 OffsetMax() const;
    void SetOffsetMax(Vector2 offset);

    // The rectangle in local space: the pivot is the origin.
    platform::engine::Rect Rect() const;
    Vector2 Size() const;
    // Corners in world space, clockwise from the bottom left: bottom-left, top-left, top-right, bottom-right.
    // For a screen-space canvas world space is screen pixels, origin bottom left.
    void GetWorldCorners(std::array<Vector3, 4>& corners) const;
    std::array<Vector3, 4> WorldCorners() const;
    void GetLocalCorners(std::array<Vector3, 4>& corners) const;
    // Axis-aligned bounds of the world corners (x, y only).
    platform::engine::Rect WorldRect() const;

    // Sets the size along one axis, keeping the current anchors (sizeDelta absorbs the difference).
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors to one parent edge, then places the rectangle `inset` from it with the given size.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // The parent's rectangle when the parent is a RectTransform.
    RectTransform* ParentRect() const;
    // Local point in this rectangle under a screen point (screen-space canvases: world = screen).
    Vector2 ScreenToLocalPoint(Vector2 screenPoint) const;
    bool ContainsScreenPoint(Vector2 screenPoint) const;

    // Brings the local position up to date with the parent's rectangle; the engine calls this when
    // it walks the UI, so re-parenting through Transform::SetParent is caught up with.
    void SyncWithParent();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Vector2 AnchorReference(const platform::engine::Rect& parentRect) const;
    platform::engine::Rect RectFor(Vector2 parentSize) const;
    platform::engine::Rect LiveParentRect() const;
    // Runs `change`, then moves the children so their anchored positions stay where they were.
    template <class F>
    void ChangeShape(F&& change);
    void PropagateToChildren();
    void DimensionsChanged();

    Vector2 m_anchorMin{0.5f, 0.5f};
    Vector2 m_anchorMax{0.5f, 0.5f};
    Vector2 m_pivot{0.5f, 0.5f};
    Vector2 m_sizeDelta{100.0f, 100.0f};
    // The parent and parent rectangle the local position was last placed against.
    const RectTransform* m_placedParent = nullptr;
    platform::engine::Rect m_placedParentRect{};
    bool m_placed = false;
};

}  // namespace platform::engine
