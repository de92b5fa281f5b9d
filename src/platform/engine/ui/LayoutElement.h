// Overrides the sizes a layout group sees for one child (min, preferred, flexible; negative = unset),
// or takes the child out of its group's layout altogether.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/ui/LayoutInterfaces.h"

namespace platform::engine {

// The setters go through Set, so assigning the value already held queues nothing and may be
// repeated freely.
class LayoutElement : public Component, public ILayoutElement, public ILayoutIgnorer {
public:
    bool IgnoreLayout() const override { return m_ignoreLayout; }
    void SetIgnoreLayout(bool value) { Set(m_ignoreLayout, value); }
    float MinWidth() const override { return m_minWidth; }
    void SetMinWidth(float value) { Set(m_minWidth, value); }
    float MinHeight() const override { return m_minHeight; }
    void SetMinHeight(float value) { Set(m_minHeight, value); }
    float PreferredWidth() const override { return m_preferredWidth; }
    void SetPreferredWidth(float value) { Set(m_preferredWidth, value); }
    float PreferredHeight() const override { return m_preferredHeight; }
    void SetPreferredHeight(float value) { Set(m_preferredHeight, value); }
    float FlexibleWidth() const override { return m_flexibleWidth; }
    void SetFlexibleWidth(float value) { Set(m_flexibleWidth, value); }
    float FlexibleHeight() const override { return m_flexibleHeight; }
    void SetFlexibleHeight(float value) { Set(m_flexibleHeight, value); }
    int LayoutPriority() const override { return m_layoutPriority; }
    void SetLayoutPriority(int value) { Set(m_layoutPriority, value); }

    // A group heeds the ignore flag only while this component is active and enabled, so switching
    // it either way can add or remove the child and needs a new layout.
    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }

private:
    template <class T>
    void Set(T& field, T value) {
        if (field == value) return;
        field = value;
        SetDirty();
    }
    void SetDirty();

    bool m_ignoreLayout = false;
    // A new element starts with no opinion on sizes. Zero would be a real request, for instance a
    // preferred width of nothing.
    float m_minWidth = -1;
    float m_minHeight = -1;
    float m_preferredWidth = -1;
    float m_preferredHeight = -1;
    float m_flexibleWidth = -1;
    float m_flexibleHeight = -1;
    // One above the interface's default of 0, which Image and LayoutGroup keep, so sizes set here
    // take precedence over theirs on the same object.
    int m_layoutPriority = 1;
};

}  // namespace platform::engine
