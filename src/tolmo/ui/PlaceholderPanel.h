// Stands in for a panel whose own class has not been written yet: a dimmed screen with the panel's name
// and a button that hides it, so a flow that shows the panel can still be played through.
#pragma once

#include <string_view>

#include "platform/engine/EngineFwd.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "tolmo/ui/UIPanel.h"

namespace Tolmo::UI {

class PlaceholderPanel final : public UIPanel {
public:
    static constexpr std::string_view kTypeName = "PlaceholderPanel";

    // Editor-set.
    platform::engine::Ref<platform::engine::Text> m_title;
    platform::engine::Ref<platform::engine::Button> m_close;

    void Awake() override;

private:
    platform::engine::Connection m_click;
};

}  // namespace Tolmo::UI
