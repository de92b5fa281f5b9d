// Keeps a rectangle of the interface inside the screen's safe area: its edge offsets are the unsafe margins
// converted from pixels to reference-resolution units. Recomputed when made and on every change of screen
// size or orientation the device-change watcher reports while enabled.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/RectTransform.h"

namespace Tolmo::UI {

class UIScreenSafeArea final : public platform::engine::Component {
public:
    // Editor-set. Missing ones are looked up (the scaler among the parents, the rectangle on this object).
    platform::engine::Ref<platform::engine::CanvasScaler> m_CanvasScaler;
    platform::engine::Ref<platform::engine::RectTransform> m_TargetRectTransform;
    bool m_LeftSide = true;
    bool m_RightSide = true;
    bool m_UpSide = true;
    bool m_BottomSide = true;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void ResizeSafeArea();
    platform::engine::Rect GetScreenSafeArea() const;

private:
    platform::engine::Connection m_resolution;
    platform::engine::Connection m_orientation;
};

}  // namespace Tolmo::UI
