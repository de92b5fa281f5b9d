// Layout groups place the active children of a rectangle: in a row, in a column (this file) or in
// a grid (GridLayoutGroup.h). Padding, spacing, child alignment, and whether the group sets the
// children's sizes (control) and hands them spare room (force expand) follow the engine's groups.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/ui/LayoutInterfaces.h"
#include "platform/engine/ui/TextAnchor.h"

namespace platform::engine {

class RectTransform;

struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int Horizontal() const { return left + right; }
    int Vertical() const { return top + bottom; }
    friend bool operator==(const RectOffset&, const RectOffset&) = default;
};

class LayoutGroup : public Component, public ILayoutElement, public ILayoutGroup {
public:
    const RectOffset& Padding() const { return m_padding; }
    void SetPadding(const RectOffset& padding);
    TextAnchor ChildAlignment() const { return m_childAlignment; }
    void SetChildAlignment(TextAnchor alignment);

    // Children that take part: active, with a RectTransform, not ignoring layout.
    const std::vector<RectTransform*>& RectChildren() const { return m_rectChildren; }

    void CalculateLayoutInputHorizontal() override;
    float MinWidth() const override { return m_totalMin[0]; }
    float PreferredWidth() const override { return m_totalPreferred[0]; }
    float FlexibleWidth() const override { return m_totalFlexible[0]; }
    float MinHeight() const override { return m_totalMin[1]; }
    float PreferredHeight() const override { return m_totalPreferred[1]; }
    float FlexibleHeight() const override { return m_totalFlexible[1]; }

    // Queues a rebuild of the layout this group belongs to.
    void SetDirty();
    // Queues a rebuild when the set or order of taking-part children changed since the last layout
    // (children added, removed, activated or moved do not tell their parent otherwise).
    void CheckChildrenChanged();

    void OnEnable() override;
    void OnDisable() override;

protected:
    LayoutGroup() = default;

    RectTransform* Self() const;
    float TotalMinSize(int axis) const { return m_totalMin[axis]; }
    float TotalPreferredSize(int axis) const { return m_totalPreferred[axis]; }
    float TotalFlexibleSize(int axis) const { return m_totalFlexible[axis]; }
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    // Where content of the given size starts along an axis, after padding and alignment.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float GetAlignmentOnAxis(int axis) const;
    // Places a child from the group's left (axis 0) or top (axis 1) edge, optionally setting its size.
    void SetChildAlongAxis(RectTransform& child, int axis, float pos, float scale = 1) const;
    void SetChildAlongAxisWithSize(RectTransform& child, int axis, float pos, float size, float scale = 1) const;

    template <class T>
    void SetProperty(T& field, const T& value) {
        if (field == value) return;
        field = value;
        SetDirty();
    }

private:
    // Calls `visit` with each child the layout places, in order.
    template <class F>
    void ForEachLayoutChild(F&& visit) const;
    std::vector<RectTransform*> CollectChildren() const;

    RectOffset m_padding;
    TextAnchor m_childAlignment = TextAnchor::UpperLeft;
    std::vector<RectTransform*> m_rectChildren;
    std::vector<Ref<RectTransform>> m_laidOut;  // the children of the last layout, to spot changes
    float m_totalMin[2] = {0, 0};
    float m_totalPreferred[2] = {0, 0};
    float m_totalFlexible[2] = {0, 0};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float Spacing() const { return m_spacing; }
    void SetSpacing(float spacing) { SetProperty(m_spacing, spacing); }
    bool ChildForceExpandWidth() const { return m_childForceExpandWidth; }
    void SetChildForceExpandWidth(bool value) { SetProperty(m_childForceExpandWidth, value); }
    bool ChildForceExpandHeight() const { return m_childForceExpandHeight; }
    void SetChildForceExpandHeight(bool value) { SetProperty(m_childForceExpandHeight, value); }
    bool ChildControlWidth() const { return m_childControlWidth; }
    void SetChildControlWidth(bool value) { SetProperty(m_childControlWidth, value); }
    bool ChildControlHeight() const { return m_childControlHeight; }
    void SetChildControlHeight(bool value) { SetProperty(m_childControlHeight, value); }
    bool ChildScaleWidth() const { return m_childScaleWidth; }
    void SetChildScaleWidth(bool value) { SetProperty(m_childScaleWidth, value); }
    bool ChildScaleHeight() const { return m_childScaleHeight; }
    void SetChildScaleHeight(bool value) { SetProperty(m_childScaleHeight, value); }
    bool ReverseArrangement() const { return m_reverseArrangement; }
    void SetReverseArrangement(bool value) { SetProperty(m_reverseArrangement, value); }

protected:
    HorizontalOrVerticalLayoutGroup() = default;
    // Sums along the layout's axis, takes the largest across it.
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    void GetChildSizes(const RectTransform& child, int axis, bool controlSize, bool forceExpand, float& min,
                       float& preferred, float& flexible) const;

    float m_spacing = 0;
    bool m_childForceExpandWidth = true;
    bool m_childForceExpandHeight = true;
    bool m_childControlWidth = true;
    bool m_childControlHeight = true;
    bool m_childScaleWidth = false;
    bool m_childScaleHeight = false;
    bool m_reverseArrangement = false;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

}  // namespace platform::engine
