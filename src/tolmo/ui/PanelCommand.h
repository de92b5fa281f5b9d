// A panel request as a command: what the manager hands back for a show, hide or update.
#pragma once

#include <string>
#include <utility>

#include "platform/engine/Object.h"
#include "tolmo/boot/Command.h"
#include "tolmo/ui/UIPanel.h"

namespace Tolmo::UI {

enum class PanelCommandKind { Load, Show, Hide, Unload, Change, Update };

class PanelCommand final : public Boot::AbstractCommand {
public:
    PanelCommand(PanelCommandKind kind, std::string panelId) : m_kind(kind), m_panelId(std::move(panelId)) {}

    PanelCommandKind Kind() const { return m_kind; }
    const std::string& PanelId() const { return m_panelId; }
    UIPanel* Panel() const { return m_panel.Get(); }
    void SetPanel(UIPanel* panel) { m_panel = panel; }
    bool Canceled() const { return m_canceled; }

    // The manager runs its requests at once for now, so Execute has nothing left to start.
    void Execute() override {}
    // Completes with false at once.
    void Cancel() {
        m_canceled = true;
        Complete(false);
    }
    void Complete(bool result) { OnCompleted(result); }
    std::string ToString() const override { return "PanelCommand"; }

private:
    PanelCommandKind m_kind;
    std::string m_panelId;
    platform::engine::Ref<UIPanel> m_panel;
    bool m_canceled = false;
};

}  // namespace Tolmo::UI
