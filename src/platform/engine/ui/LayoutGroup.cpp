/*
 * Measures and places the children of row and column layouts, one axis at a time. The horizontal
 * input pass has to run first, because it collects the children that both axes then use. Each
 * input pass stores minimum, preferred and flexible totals, and the set pass for the same axis
 * reads them back to share out the rectangle's actual size. Rows and columns run the same code,
 * told apart by the axis and isVertical arguments. Between layouts, property changes and changes
 * among the children only queue a rebuild through LayoutRebuilder.
 */
#include "platform/engine/ui/LayoutGroup.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/LayoutRebuilder.h"
#include "platform/engine/ui/LayoutUtility.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/UiContext.h"

namespace platform::engine {

// ---- LayoutGroup ----

RectTransform* LayoutGroup::Self() const {
    return GetTransform().As<RectTransform>();
}

void LayoutGroup::SetPadding(const RectOffset& padding) {
    SetProperty(m_padding, padding);
}

void LayoutGroup::SetChildAlignment(TextAnchor alignment) {
    SetProperty(m_childAlignment, alignment);
}

template <class F>
void LayoutGroup::ForEachLayoutChild(F&& visit) const {
    const GameObject& go = GetGameObject();
    for (size_t i = 0; i < go.ChildCount(); ++i) {
        GameObject& child = go.ChildAt(i);
        if (!child.ActiveInHierarchy() || child.IsDestroyPending()) continue;
        auto* rt = child.GetTransform().As<RectTransform>();
        if (!rt) continue;
        bool ignore = false;
        // One live component that answers true is enough to leave the child out, so the scan stops
        // there and later components are not asked.
        for (size_t k = 0; k < child.ComponentCount() && !ignore; ++k) {
            Component& c = child.ComponentAt(k);
            // Whether it is live first: the flag is at hand, the class's answer is a look-up.
            if (!c.IsActiveAndEnabled()) continue;
            if (auto* ignorer = c.As<ILayoutIgnorer>()) ignore = ignorer->IgnoreLayout();
        }
        if (!ignore) visit(rt);
    }
}

std::vector<RectTransform*> LayoutGroup::CollectChildren() const {
    std::vector<RectTransform*> out;
    ForEachLayoutChild([&out](RectTransform* rt) { out.push_back(rt); });
    return out;
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
    // The raw pointers are for measuring and placing; the Refs kept beside them are for the later
    // comparison, since a child may be gone by then.
    m_rectChildren = CollectChildren();
    m_laidOut.assign(m_rectChildren.begin(), m_rectChildren.end());
}

void LayoutGroup::CheckChildrenChanged() {
    // Runs every frame for every group: compared in place, nothing collected.
    size_t count = 0;
    bool same = true;
    ForEachLayoutChild([&](RectTransform* rt) {
        same = same && count < m_laidOut.size() && m_laidOut[count].Get() == rt;
        ++count;
    });
    // A child dropped from the end matches at every index, so only the count gives it away: with
    // A, B, C laid out and A, B left, same stays true but 2 differs from 3.
    if (!same || count != m_laidOut.size()) SetDirty();
}

void LayoutGroup::SetDirty() {
    // Changes made while the group is off are not lost, because OnEnable marks it dirty again.
    if (!IsActiveAndEnabled()) return;
    if (RectTransform* rt = Self()) LayoutRebuilder::MarkLayoutForRebuild(*rt);
}

void LayoutGroup::OnEnable() {
    UiContext::Get().layoutGroups.push_back(this);
    SetDirty();
}

void LayoutGroup::OnDisable() {
    // The context may not exist at this point, in which case there is no list to leave.
    if (UiContext* context = UiContext::Find()) context->Forget(context->layoutGroups, this);
    m_laidOut.clear();
    // The parent layout no longer gets sizes from this group.
    if (RectTransform* rt = Self(); rt && !IsDestroyPending()) LayoutRebuilder::MarkLayoutForRebuild(*rt);
}

// Axis 0 is horizontal and axis 1 vertical, as in the other axis arguments here.
void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    m_totalMin[axis] = totalMin;
    m_totalPreferred[axis] = totalPreferred;
    m_totalFlexible[axis] = totalFlexible;
}

// The arithmetic needs TextAnchor values numbered row by row, three to a row. Value 5 gives 5 % 3
// = 2, so 1.0 across, and 5 / 3 = 1, so 0.5 down.
float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    const int a = static_cast<int>(m_childAlignment);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

// For a width of 300, padding of 10 on each side and content of 180, the surplus is 100, so
// centred content starts at 10 + 50 = 60. Content that is too large makes the surplus negative,
// and centred content then spills over both sides.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float padding = static_cast<float>(axis == 0 ? m_padding.Horizontal() : m_padding.Vertical());
    const float required = requiredSpaceWithoutPadding + padding;
    const float available = Self()->Size()[axis];
    const float surplus = available - required;
    const float start = static_cast<float>(axis == 0 ? m_padding.left : m_padding.top);
    return start + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float scale) const {
    // With both anchors on the parent's upper left corner, the anchored position is an offset from
    // that corner and the size delta is the child's size.
    child.SetAnchors({0, 1}, {0, 1});
    Vector2 anchored = child.AnchoredPosition();
    const float size = child.SizeDelta()[axis];
    // The position is that of the pivot, and y grows upwards, so distances from the top turn
    // negative. With pos 20, size 50 and pivot 0.5, x becomes 45 and y becomes -45.
    anchored[axis] =
        axis == 0 ? pos + size * child.Pivot()[axis] * scale : -pos - size * (1 - child.Pivot()[axis]) * scale;
    child.SetAnchoredPosition(anchored);
}

void LayoutGroup::SetChildAlongAxisWithSize(RectTransform& child, int axis, float pos, float size, float scale) const {
    child.SetAnchors({0, 1}, {0, 1});
    Vector2 sizeDelta = child.SizeDelta();
    // Only this axis is written, so the size set by the pass for the other axis survives.
    sizeDelta[axis] = size;
    child.SetSizeDelta(sizeDelta);
    Vector2 anchored = child.AnchoredPosition();
    anchored[axis] =
        axis == 0 ? pos + size * child.Pivot()[axis] * scale : -pos - size * (1 - child.Pivot()[axis]) * scale;
    child.SetAnchoredPosition(anchored);
}

// ---- HorizontalOrVerticalLayoutGroup ----

void HorizontalOrVerticalLayoutGroup::GetChildSizes(const RectTransform& child, int axis, bool controlSize,
                                                    bool forceExpand, float& min, float& preferred,
                                                    float& flexible) const {
    // An uncontrolled child counts with its present size as both minimum and preferred, so
    // squeezing the group does not change its share.
    if (!controlSize) {
        min = child.SizeDelta()[axis];
        preferred = min;
        flexible = 0;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Force expand guarantees a weight of at least 1, also for uncontrolled children; a larger
    // weight of the child's own is kept.
    if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    const float combinedPadding = static_cast<float>(axis == 0 ? Padding().Horizontal() : Padding().Vertical());
    const bool controlSize = axis == 0 ? m_childControlWidth : m_childControlHeight;
    const bool useScale = axis == 0 ? m_childScaleWidth : m_childScaleHeight;
    const bool forceExpand = axis == 0 ? m_childForceExpandWidth : m_childForceExpandHeight;
    float totalMin = combinedPadding;
    float totalPreferred = combinedPadding;
    float totalFlexible = 0;
    // True when measuring across the layout's direction: a column on axis 0 or a row on axis 1.
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    const auto& children = RectChildren();
    for (const RectTransform* child : children) {
        float min, preferred, flexible;
        GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
        const float scale = useScale ? child->LocalScale()[axis] : 1.0f;
        if (alongOtherAxis) {
            totalMin = std::max(min * scale + combinedPadding, totalMin);
            totalPreferred = std::max(preferred * scale + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min * scale + m_spacing;
            totalPreferred += preferred * scale + m_spacing;
            totalFlexible += flexible;
        }
    }
    if (!alongOtherAxis && !children.empty()) {
        // The loop added a spacing after each child, one more than there are gaps: three children
        // of 50 with spacing 10 reach 180 and end at 170, plus padding.
        totalMin -= m_spacing;
        totalPreferred -= m_spacing;
    }
    // Keeps the preferred total from falling below the minimum, as SetChildrenAlongAxis
    // interpolates between the two.
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    const float size = Self()->Size()[axis];
    const bool controlSize = axis == 0 ? m_childControlWidth : m_childControlHeight;
    const bool useScale = axis == 0 ? m_childScaleWidth : m_childScaleHeight;
    const bool forceExpand = axis == 0 ? m_childForceExpandWidth : m_childForceExpandHeight;
    const float alignment = GetAlignmentOnAxis(axis);
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    const auto& children = RectChildren();
    const float combinedPadding = static_cast<float>(axis == 0 ? Padding().Horizontal() : Padding().Vertical());

    if (alongOtherAxis) {
        const float innerSize = size - combinedPadding;
        for (RectTransform* child : children) {
            float min, preferred, flexible;
            GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
            const float scale = useScale ? child->LocalScale()[axis] : 1.0f;
            // Across the layout each child is sized alone. With an inner size of 200, a minimum of
            // 50 and a preferred size of 120, it gets 120 without a flexible weight and 200 with
            // one. The inner std::max calls keep the upper bound from dropping below min, which
            // std::clamp requires.
            const float required =
                std::clamp(innerSize, min, flexible > 0 ? std::max(min, size) : std::max(min, preferred));
            const float start = GetStartOffset(axis, required * scale);
            if (controlSize) {
                SetChildAlongAxisWithSize(*child, axis, start, required, scale);
            } else {
                // An uncontrolled child keeps its size and is aligned within its cell: 80 in a
                // cell of 200, centred, moves by 60.
                const float offsetInCell = (required - child->SizeDelta()[axis]) * alignment;
                SetChildAlongAxis(*child, axis, start + offsetInCell, scale);
            }
        }
        return;
    }

    float pos = static_cast<float>(axis == 0 ? Padding().left : Padding().top);
    float itemFlexibleMultiplier = 0;
    // Room beyond the preferred total either shifts the whole block by the alignment, when no
    // child is flexible, or is shared by weight: 90 over weights 1 and 2 gives a multiplier of 30,
    // so 30 and 60.
    const float surplus = size - TotalPreferredSize(axis);
    if (surplus > 0) {
        if (TotalFlexibleSize(axis) == 0) {
            // The stored total includes padding and GetStartOffset adds it again, so it is taken
            // off first.
            pos = GetStartOffset(axis, TotalPreferredSize(axis) - combinedPadding);
        } else if (TotalFlexibleSize(axis) > 0) {
            itemFlexibleMultiplier = surplus / TotalFlexibleSize(axis);
        }
    }
    float minMaxLerp = 0;
    // Below the preferred total, children shrink together towards their minimums: size 150 between
    // totals of 100 and 200 gives 0.5, halfway for each. Equal totals would divide by zero, so
    // they leave the factor at 0.
    if (TotalMinSize(axis) != TotalPreferredSize(axis)) {
        minMaxLerp = Math::Clamp01((size - TotalMinSize(axis)) / (TotalPreferredSize(axis) - TotalMinSize(axis)));
    }
    const size_t count = children.size();
    for (size_t n = 0; n < count; ++n) {
        // Reversing changes which child comes next, while positions still advance from the left or
        // top.
        RectTransform* child = children[m_reverseArrangement ? count - 1 - n : n];
        float min, preferred, flexible;
        GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
        const float scale = useScale ? child->LocalScale()[axis] : 1.0f;
        float childSize = Math::LerpUnclamped(min, preferred, minMaxLerp);
        childSize += flexible * itemFlexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxisWithSize(*child, axis, pos, childSize, scale);
        } else {
            const float offsetInCell = (childSize - child->SizeDelta()[axis]) * alignment;
            SetChildAlongAxis(*child, axis, pos + offsetInCell, scale);
        }
        // The advance uses the scaled size, matching how CalcAlongAxis summed the totals.
        pos += childSize * scale + m_spacing;
    }
}

// ---- HorizontalLayoutGroup / VerticalLayoutGroup ----

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    // The base call refills the child list that CalcAlongAxis reads, so it must come first.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}

void HorizontalLayoutGroup::CalculateLayoutInputVertical() {
    // Reuses the children collected by the horizontal pass.
    CalcAlongAxis(1, false);
}

void HorizontalLayoutGroup::SetLayoutHorizontal() {
    SetChildrenAlongAxis(0, false);
}

void HorizontalLayoutGroup::SetLayoutVertical() {
    SetChildrenAlongAxis(1, false);
}

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}

void VerticalLayoutGroup::CalculateLayoutInputVertical() {
    CalcAlongAxis(1, true);
}

void VerticalLayoutGroup::SetLayoutHorizontal() {
    SetChildrenAlongAxis(0, true);
}

void VerticalLayoutGroup::SetLayoutVertical() {
    SetChildrenAlongAxis(1, true);
}

}  // namespace platform::engine
