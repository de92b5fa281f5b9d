/*
 * Fits the target rectangle to the device's safe area by writing its minimum and maximum offsets.
 * Awake does this once; between OnEnable and OnDisable each resolution or orientation event does
 * it again, ignoring the value it carries, since ResizeSafeArea reads the screen afresh.
 */
#include "tolmo/ui/UIScreenSafeArea.h"

#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/SafeArea.h"
#include "tolmo/util/DeviceChange.h"

namespace Tolmo::UI {

void UIScreenSafeArea::Awake() {
    ResizeSafeArea();
}

void UIScreenSafeArea::OnEnable() {
    m_resolution =
        Util::DeviceChange::OnResolutionChange().Subscribe([this](platform::engine::Vector2) { ResizeSafeArea(); });
    m_orientation = Util::DeviceChange::OnOrientationChange().Subscribe(
        [this](platform::engine::DeviceOrientation) { ResizeSafeArea(); });
}

void UIScreenSafeArea::OnDisable() {
    // Both callbacks capture this, so the connections made in OnEnable are cut here.
    m_resolution.Disconnect();
    m_orientation.Disconnect();
}

platform::engine::Rect UIScreenSafeArea::GetScreenSafeArea() const {
    return platform::engine::Screen::SafeArea();
}

void UIScreenSafeArea::ResizeSafeArea() {
    if (!m_CanvasScaler) m_CanvasScaler = GetGameObject().GetComponentInParent<platform::engine::CanvasScaler>();
    if (!m_TargetRectTransform) m_TargetRectTransform = dynamic_cast<platform::engine::RectTransform*>(&GetTransform());
    // Without a scaler there is no reference resolution to convert to, so the offsets stay as they
    // were; the lookups are tried again on the next call.
    if (!m_CanvasScaler || !m_TargetRectTransform) return;
    const platform::engine::Vector2 screen{static_cast<float>(platform::engine::Screen::Width()),
                                           static_cast<float>(platform::engine::Screen::Height())};
    const auto offsets = platform::engine::SafeArea::ToReferenceOffsets(
        GetScreenSafeArea(), screen, m_CanvasScaler->ReferenceResolution(),
        {m_LeftSide, m_RightSide, m_UpSide, m_BottomSide});
    m_TargetRectTransform->SetOffsetMin(offsets.offsetMin);
    m_TargetRectTransform->SetOffsetMax(offsets.offsetMax);
}

}  // namespace Tolmo::UI
