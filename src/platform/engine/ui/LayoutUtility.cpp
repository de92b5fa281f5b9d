/*
 * Works out how small, how large and how stretchy a rectangle wants to be by asking the layout
 * elements on its own object. One template scans the components and settles on a single value by
 * priority, and the public functions pick the getter for the axis, 0 for width and 1 for height.
 * Nothing is cached, so each call scans the components again.
 */
#include "platform/engine/ui/LayoutUtility.h"

#include <climits>

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/LayoutInterfaces.h"

namespace platform::engine {

namespace {

// The value of the highest-priority element that has an opinion; ties take the largest value.
template <class Getter>
float LayoutProperty(const RectTransform& rect, Getter get, float defaultValue) {
    float result = defaultValue;
    int maxPriority = INT_MIN;
    const GameObject& go = rect.GetGameObject();
    for (size_t i = 0; i < go.ComponentCount(); ++i) {
        Component& c = go.ComponentAt(i);
        auto* element = c.As<ILayoutElement>();
        if (!element || !c.IsActiveAndEnabled()) continue;
        const int priority = element->LayoutPriority();
        if (priority < maxPriority) continue;
        const float value = get(*element);
        // A negative value means no opinion. It is skipped before maxPriority rises, so an element
        // with priority 1 that returns -1 does not hide one with priority 0 that returns 30.
        if (value < 0) continue;
        if (priority > maxPriority) {
            result = value;
            maxPriority = priority;
        } else if (value > result) {
            result = value;
        }
    }
    return result;
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) {
    return axis == 0 ? LayoutProperty(
                           rect, [](const ILayoutElement& e) { return e.MinWidth(); }, 0)
                     : LayoutProperty(
                           rect, [](const ILayoutElement& e) { return e.MinHeight(); }, 0);
}

float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
    const float preferred = axis == 0 ? LayoutProperty(
                                            rect, [](const ILayoutElement& e) { return e.PreferredWidth(); }, 0)
                                      : LayoutProperty(
                                            rect, [](const ILayoutElement& e) { return e.PreferredHeight(); }, 0);
    // The minimum wins over a smaller preference: a preferred size of 20 with a minimum of 50
    // gives 50.
    return std::max(GetMinSize(rect, axis), preferred);
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
    return axis == 0 ? LayoutProperty(
                           rect, [](const ILayoutElement& e) { return e.FlexibleWidth(); }, 0)
                     : LayoutProperty(
                           rect, [](const ILayoutElement& e) { return e.FlexibleHeight(); }, 0);
}

}  // namespace platform::engine
