/*
 * Places a rectangle from its anchors, pivot and size delta, with the transform's local position
 * as the stored truth. Sizes are computed on demand by walking up the parents, while the position
 * is tied to a remembered parent rectangle. SyncWithParent compares that memory with the live
 * parent and shifts the local position. Shape setters go through ChangeShape, which syncs first,
 * applies the change, restores the anchored position and then syncs the children. A rectangle that
 * changed passes this on down the tree and marks its layout for rebuild.
 */
#include "platform/engine/ui/RectTransform.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/LayoutRebuilder.h"

namespace platform::engine {

namespace {
Vector2 Lerp2(Vector2 a, Vector2 b, Vector2 t) {
    // The factor is a vector, so x and y are blended separately.
    return a + (b - a) * t;
}
}  // namespace

RectTransform* RectTransform::ParentRect() const {
    Transform* parent = Parent();
    return parent ? parent->As<RectTransform>() : nullptr;
}

platform::engine::Rect RectTransform::RectFor(Vector2 parentSize) const {
    // The size delta adds to the stretch between the anchors: anchors 0 to 1 in a parent 800 wide
    // with a delta of -20 give 780. With equal anchors the delta is the size itself.
    const Vector2 size = (m_anchorMax - m_anchorMin) * parentSize + m_sizeDelta;
    return {-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y};
}

platform::engine::Rect RectTransform::LiveParentRect() const {
    const RectTransform* parent = ParentRect();
    return parent ? parent->Rect() : platform::engine::Rect{};
}

platform::engine::Rect RectTransform::Rect() const {
    // Asks the parent for its rectangle, which asks its own parent in turn, so the result is
    // current even before a sync.
    const platform::engine::Rect parent = LiveParentRect();
    return RectFor({parent.width, parent.height});
}

Vector2 RectTransform::Size() const {
    const platform::engine::Rect r = Rect();
    return {r.width, r.height};
}

Vector2 RectTransform::AnchorReference(const platform::engine::Rect& parentRect) const {
    return Vector2{parentRect.x, parentRect.y} +
           Lerp2(m_anchorMin, m_anchorMax, m_pivot) * Vector2{parentRect.width, parentRect.height};
}

Vector2 RectTransform::AnchoredPosition() const {
    const Vector3 local = LocalPosition();
    platform::engine::Rect placedAgainst{};
    // The local position was computed against the remembered rectangle, so it must be read back
    // against the same one. Using the live one after a parent resize would report a shifted
    // anchored position until the next sync.
    if (m_placed) placedAgainst = ParentRect() == m_placedParent ? m_placedParentRect : LiveParentRect();
    return Vector2{local.x, local.y} - AnchorReference(placedAgainst);
}

Vector3 RectTransform::AnchoredPosition3D() const {
    const Vector2 p = AnchoredPosition();
    return {p.x, p.y, LocalPosition().z};
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
    // Refreshes m_placedParentRect, which the next step relies on.
    SyncWithParent();
    const Vector2 xy = position + AnchorReference(m_placedParentRect);
    SetLocalPosition({xy.x, xy.y, LocalPosition().z});
}

void RectTransform::SetAnchoredPosition3D(Vector3 position) {
    SetAnchoredPosition({position.x, position.y});
    const Vector3 local = LocalPosition();
    SetLocalPosition({local.x, local.y, position.z});
}

void RectTransform::SyncWithParent() {
    const RectTransform* parent = ParentRect();
    const platform::engine::Rect live = parent ? parent->Rect() : platform::engine::Rect{};
    // Taken before the remembered rectangle is overwritten, so that the end of this method can
    // tell whether the shape changed.
    const platform::engine::Rect before = RectFor({m_placedParentRect.width, m_placedParentRect.height});
    if (!m_placed || parent == m_placedParent) {
        // A fresh rectangle counts as placed against an empty parent: its local position is its anchored one.
        if (m_placed && live == m_placedParentRect) return;
        const platform::engine::Rect old = m_placed ? m_placedParentRect : platform::engine::Rect{};
        // With both anchors at 1 and a parent of centred pivot growing from 100 to 200 wide, the
        // reference moves from 50 to 100, so the local position shifts by 50.
        const Vector2 shift = AnchorReference(live) - AnchorReference(old);
        const Vector3 local = LocalPosition();
        SetLocalPosition({local.x + shift.x, local.y + shift.y, local.z});
    }
    // Re-parented: the transform already kept the placement it was asked to keep; adopt the new parent.
    m_placed = true;
    m_placedParent = parent;
    m_placedParentRect = live;
    // The cascade stops here when this shape is unchanged, as with equal anchors, where the
    // parent's size has no effect.
    if (RectFor({live.width, live.height}) != before) {
        PropagateToChildren();
        DimensionsChanged();
    }
}

template <class F>
void RectTransform::ChangeShape(F&& change) {
    // Without this sync the anchored position saved below could belong to an outdated parent
    // rectangle.
    SyncWithParent();
    // Children re-parented here since the last sync adopt the rectangle as it is before the change.
    PropagateToChildren();
    const Vector2 anchored = AnchoredPosition();
    const platform::engine::Rect before = Rect();
    change();
    // Rebuilds the local position from the saved anchored position and the new anchors and pivot.
    // When the anchors are equal, a new pivot leaves the reference alone, so the rectangle moves
    // around its pivot instead.
    const Vector2 xy = anchored + AnchorReference(m_placedParentRect);
    const Vector3 local = LocalPosition();
    if (xy.x != local.x || xy.y != local.y) SetLocalPosition({xy.x, xy.y, local.z});
    // The comparison covers the origin as well as the size, so a pivot change also reaches the
    // children.
    if (Rect() != before) {
        PropagateToChildren();
        DimensionsChanged();
    }
}

void RectTransform::PropagateToChildren() {
    const int count = ChildCount();
    for (int i = 0; i < count; ++i) {
        if (auto* child = GetChild(i)->As<RectTransform>()) child->SyncWithParent();
    }
}

void RectTransform::DimensionsChanged() {
    if (IsDestroyPending()) return;
    LayoutRebuilder::MarkLayoutForRebuild(*this);
}

void RectTransform::SetAnchorMin(Vector2 anchor) {
    if (anchor == m_anchorMin) return;
    ChangeShape([&] { m_anchorMin = anchor; });
}

void RectTransform::SetAnchorMax(Vector2 anchor) {
    if (anchor == m_anchorMax) return;
    ChangeShape([&] { m_anchorMax = anchor; });
}

void RectTransform::SetAnchors(Vector2 anchorMin, Vector2 anchorMax) {
    if (anchorMin == m_anchorMin && anchorMax == m_anchorMax) return;
    // Both anchors change in one step, so the children never sync against a half-changed shape.
    ChangeShape([&] {
        m_anchorMin = anchorMin;
        m_anchorMax = anchorMax;
    });
}

void RectTransform::SetPivot(Vector2 pivot) {
    if (pivot == m_pivot) return;
    ChangeShape([&] { m_pivot = pivot; });
}

void RectTransform::SetSizeDelta(Vector2 sizeDelta) {
    if (sizeDelta == m_sizeDelta) return;
    ChangeShape([&] { m_sizeDelta = sizeDelta; });
}

Vector2 RectTransform::OffsetMin() const {
    return AnchoredPosition() - m_sizeDelta * m_pivot;
}

Vector2 RectTransform::OffsetMax() const {
    return AnchoredPosition() + m_sizeDelta * (Vector2{1, 1} - m_pivot);
}

void RectTransform::SetOffsetMin(Vector2 offset) {
    const Vector2 anchored = AnchoredPosition();
    // Moving the lower-left corner must leave the upper-right one in place. With anchored 0, delta
    // 100 and pivot 0.5, going from -50 to -30 is a change of 20: the delta becomes 80, the
    // anchored position 10, and the upper offset stays 10 + 40 = 50.
    const Vector2 change = offset - (anchored - m_sizeDelta * m_pivot);
    SetSizeDelta(m_sizeDelta - change);
    SetAnchoredPosition(anchored + change * (Vector2{1, 1} - m_pivot));
}

void RectTransform::SetOffsetMax(Vector2 offset) {
    const Vector2 anchored = AnchoredPosition();
    const Vector2 change = offset - (anchored + m_sizeDelta * (Vector2{1, 1} - m_pivot));
    SetSizeDelta(m_sizeDelta + change);
    // The pivot follows the moved upper-right corner by its own fraction, which keeps the
    // lower-left corner still.
    SetAnchoredPosition(anchored + change * m_pivot);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int a = static_cast<int>(axis);
    const platform::engine::Rect parent = LiveParentRect();
    const Vector2 parentSize{parent.width, parent.height};
    Vector2 sizeDelta = m_sizeDelta;
    // Removes the part the anchors already supply: a size of 300 in a parent 800 wide with anchors
    // 0 to 1 needs a delta of -500.
    sizeDelta[a] = size - parentSize[a] * (m_anchorMax[a] - m_anchorMin[a]);
    SetSizeDelta(sizeDelta);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool end = edge == Edge::Top || edge == Edge::Right;
    const float anchorValue = end ? 1.0f : 0.0f;
    Vector2 anchorMin = m_anchorMin;
    Vector2 anchorMax = m_anchorMax;
    anchorMin[axis] = anchorValue;
    anchorMax[axis] = anchorValue;
    Vector2 sizeDelta = m_sizeDelta;
    sizeDelta[axis] = size;
    Vector2 anchored = AnchoredPosition();
    // The anchored position locates the pivot, not the edge. An inset of 10 with size 100 and
    // pivot 0.5 gives 60 from the left or bottom and -60 from the right or top.
    anchored[axis] = end ? -inset - size * (1 - m_pivot[axis]) : inset + size * m_pivot[axis];
    ChangeShape([&] {
        m_anchorMin = anchorMin;
        m_anchorMax = anchorMax;
        m_sizeDelta = sizeDelta;
    });
    // Must follow ChangeShape, which puts the old anchored position back.
    SetAnchoredPosition(anchored);
}

void RectTransform::GetLocalCorners(std::array<Vector3, 4>& corners) const {
    const platform::engine::Rect r = Rect();
    corners[0] = {r.x, r.y, 0};
    corners[1] = {r.x, r.y + r.height, 0};
    corners[2] = {r.x + r.width, r.y + r.height, 0};
    corners[3] = {r.x + r.width, r.y, 0};
}

void RectTransform::GetWorldCorners(std::array<Vector3, 4>& corners) const {
    GetLocalCorners(corners);
    const Matrix4x4 m = LocalToWorldMatrix();
    for (Vector3& c : corners) c = Vector3(m * Vector4(c, 1.0f));
}

std::array<Vector3, 4> RectTransform::WorldCorners() const {
    std::array<Vector3, 4> corners;
    GetWorldCorners(corners);
    return corners;
}

platform::engine::Rect RectTransform::WorldRect() const {
    const auto corners = WorldCorners();
    // Takes the extremes of all four corners, since under rotation no fixed corner is the lowest
    // or leftmost.
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vector3& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

Vector2 RectTransform::ScreenToLocalPoint(Vector2 screenPoint) const {
    const Vector3 local = InverseTransformPoint({screenPoint.x, screenPoint.y, 0.0f});
    return {local.x, local.y};
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
    return Rect().Contains(ScreenToLocalPoint(screenPoint));
}

void RectTransform::Awake() {
    SyncWithParent();
}

void RectTransform::OnEnable() {
    SyncWithParent();
    // An object that appears or disappears can alter the layout around it, so both enabling and
    // disabling queue a rebuild.
    LayoutRebuilder::MarkLayoutForRebuild(*this);
}

void RectTransform::OnDisable() {
    if (!IsDestroyPending()) LayoutRebuilder::MarkLayoutForRebuild(*this);
}

}  // namespace platform::engine
