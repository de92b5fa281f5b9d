// Clips the graphics below an object to its rectangle, for drawing and for pointer hits alike
// (scroll views use it on their viewport). Mask does the same and can hide its own graphic.
#pragma once

#include "platform/engine/Component.h"

namespace platform::engine {

class RectMask2D : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};

class Mask : public RectMask2D {
public:
    // False: the graphic on the mask's own object only shapes the mask and is not drawn.
    bool ShowMaskGraphic() const { return m_showMaskGraphic; }
    void SetShowMaskGraphic(bool value);

private:
    bool m_showMaskGraphic = true;
};

}  // namespace platform::engine
