// One sorting layer of the interface: a canvas of its own sorting order that holds the panels of that order.
#pragma once

#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/EngineFwd.h"
#include "platform/engine/Object.h"
#include "tolmo/ui/UIFwd.h"

namespace Tolmo::UI {

class PanelLayer final : public platform::engine::Component {
public:
    static constexpr std::string_view kTypeName = "PanelLayer";

    // Editor-set.
    platform::engine::Ref<platform::engine::Canvas> m_canvas;
    platform::engine::Ref<platform::engine::CanvasScaler> m_canvasScaler;

    platform::engine::Canvas* Canvas() const { return m_canvas.Get(); }
    platform::engine::CanvasScaler* CanvasScaler() const { return m_canvasScaler.Get(); }
    // The canvas's sorting order.
    int LayerOrder() const;
    // A panel destroyed behind the layer's back no longer counts.
    bool HasPanel() const;
    size_t PanelCount() const;

    // Renames the object "{name}_{order}", sets the canvas's sorting order and activates the object.
    void SetLayer(int order);
    void AddPanel(UIPanel& panel);
    void RemovePanel(UIPanel& panel);

private:
    std::vector<platform::engine::Ref<UIPanel>> m_panels;
};

}  // namespace Tolmo::UI
