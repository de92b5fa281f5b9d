#include "platform/engine/ui/RectMask2D.h"

#include "platform/engine/ui/UiContext.h"

namespace platform::engine {

// What a mask clips, pointer hits included, changes with it.
void RectMask2D::OnEnable() {
    UiContext::HitsChanged();
}

void RectMask2D::OnDisable() {
    UiContext::HitsChanged();
}

void Mask::SetShowMaskGraphic(bool value) {
    m_showMaskGraphic = value;
    UiContext::HitsChanged();
}

}  // namespace platform::engine
