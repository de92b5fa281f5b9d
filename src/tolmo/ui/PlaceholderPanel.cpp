/*
 * Subscribes hiding this panel to the close button, if one is set.
 */
#include "tolmo/ui/PlaceholderPanel.h"

#include "platform/engine/ui/Button.h"

namespace Tolmo::UI {

void PlaceholderPanel::Awake() {
    if (m_close) m_click = m_close->OnClick().Subscribe([this] { InvokeHidePanel(); });
}

}  // namespace Tolmo::UI
