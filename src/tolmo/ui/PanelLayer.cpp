/*
 * Keeps the list of panels on one sorting layer and applies the layer's order to its canvas. The
 * list holds references that turn null when a panel is destroyed, so counting skips them and
 * adding or removing clears them out.
 */
#include "tolmo/ui/PanelLayer.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Canvas.h"
#include "tolmo/ui/UIPanel.h"

namespace Tolmo::UI {

int PanelLayer::LayerOrder() const {
    return m_canvas ? m_canvas->SortingOrder() : 0;
}

bool PanelLayer::HasPanel() const {
    return PanelCount() > 0;
}

size_t PanelLayer::PanelCount() const {
    return static_cast<size_t>(std::count_if(m_panels.begin(), m_panels.end(), [](const auto& p) { return p; }));
}

void PanelLayer::SetLayer(int order) {
    auto& object = GetGameObject();
    // The suffix goes onto the current name: "Layer" with order 5 becomes "Layer_5".
    object.SetName(object.Name() + "_" + std::to_string(order));
    if (m_canvas) m_canvas->SetSortingOrder(order);
    object.SetActive(true);
}

void PanelLayer::AddPanel(UIPanel& panel) {
    std::erase_if(m_panels, [](const auto& p) { return !p; });
    // Adding a panel twice leaves one entry, so the count stays right.
    if (std::find(m_panels.begin(), m_panels.end(), &panel) == m_panels.end()) m_panels.emplace_back(&panel);
}

void PanelLayer::RemovePanel(UIPanel& panel) {
    std::erase_if(m_panels, [&panel](const auto& p) { return !p || p.Get() == &panel; });
}

}  // namespace Tolmo::UI
