// Sizes its own rectangle to the min or preferred size of its content (a layout group or a text).
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/ui/LayoutInterfaces.h"

namespace platform::engine {

class ContentSizeFitter : public Component, public ILayoutSelfController {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    FitMode HorizontalFit() const { return m_horizontalFit; }
    void SetHorizontalFit(FitMode mode);
    FitMode VerticalFit() const { return m_verticalFit; }
    void SetVerticalFit(FitMode mode);

    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }

    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }

private:
    void Fit(int axis);
    void SetDirty();

    FitMode m_horizontalFit = FitMode::Unconstrained;
    FitMode m_verticalFit = FitMode::Unconstrained;
};

}  // namespace platform::engine
