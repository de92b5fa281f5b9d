// Reads the min, preferred and flexible sizes of a rectangle from the layout elements on its object.
#pragma once

#include "platform/engine/ui/RectTransform.h"

namespace platform::engine {

class LayoutUtility {
public:
    using Axis = RectTransform::Axis;
    static float GetMinSize(const RectTransform& rect, int axis);
    // At least the min size.
    static float GetPreferredSize(const RectTransform& rect, int axis);
    static float GetFlexibleSize(const RectTransform& rect, int axis);
    static float GetMinWidth(const RectTransform& rect) { return GetMinSize(rect, 0); }
    static float GetPreferredWidth(const RectTransform& rect) { return GetPreferredSize(rect, 0); }
    static float GetFlexibleWidth(const RectTransform& rect) { return GetFlexibleSize(rect, 0); }
    static float GetMinHeight(const RectTransform& rect) { return GetMinSize(rect, 1); }
    static float GetPreferredHeight(const RectTransform& rect) { return GetPreferredSize(rect, 1); }
    static float GetFlexibleHeight(const RectTransform& rect) { return GetFlexibleSize(rect, 1); }
};

}  // namespace platform::engine
