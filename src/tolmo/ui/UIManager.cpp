#include "tolmo/ui/UIManager.h"

#include "platform/assets/IInjectable.h"
#include "platform/di/SignalBus.h"
#include "platform/engine/Check.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "tolmo/ui/UISignals.h"

namespace Tolmo::UI {

using platform::engine::GameObject;

void UIManager::Inject(platform::di::DiContainer& container) {
    m_container = &container;
    m_signalBus = &container.Resolve<platform::di::SignalBus>();
}

void UIManager::Update() {
    // A panel's Tick may hide panels: walk a snapshot.
    std::vector<platform::engine::Ref<UIPanel>> panels;
    for (const auto& [key, panel] : m_panels) panels.push_back(panel);
    for (const auto& panel : panels) {
        if (panel) panel->Tick();
    }
}

void UIManager::OnDestroy() {
    for (auto& [key, panel] : m_panels) {
        if (!panel) continue;
        panel->DeInitialize();
        Destroy(panel->GetGameObject());
    }
    m_panels.clear();
}

void UIManager::AddPanels(const std::map<std::string, std::string>& panels) {
    for (const auto& [name, key] : panels) m_registry.emplace(name, key);
}

std::string UIManager::GetPanelKey(std::string_view fullTypeName) const {
    auto it = m_registry.find(fullTypeName);
    return it != m_registry.end() ? it->second : std::string(fullTypeName);
}

void UIManager::RegisterPanelFactory(std::string panelGuid, PanelFactory factory) {
    m_factories[std::move(panelGuid)] = std::move(factory);
}

UIPanel& UIManager::CreatePanel(const std::string& panelGuid) {
    auto factory = m_factories.find(panelGuid);
    if (factory != m_factories.end()) return factory->second(&GetTransform());
    return GameObject::Create(panelGuid, &GetTransform()).AddComponent<UIPanel>();
}

std::shared_ptr<PanelCommand> UIManager::ShowPanel(const std::string& panelGuid, UIPanelDataPtr data,
                                                   platform::di::DiContainer* injectContainer, Action showAction,
                                                   bool showInstance) {
    if (UIPanel* shown = TryGetPanel(panelGuid); shown && shown->State() == PanelState::Show) {
        return UpdatePanel(panelGuid, std::move(data));
    }
    m_requests.push_back({PanelCommandKind::Show, panelGuid, data});
    auto command = std::make_shared<PanelCommand>(PanelCommandKind::Show, panelGuid);
    UIPanel* panel = nullptr;
    {
        platform::engine::DeferAwakeScope wakeWhenInjected;
        panel = &CreatePanel(panelGuid);
        if (auto* container = injectContainer ? injectContainer : m_container) {
            platform::assets::InjectGameObject(panel->GetGameObject(), *container);
        }
    }
    panel->SetPanelId(panelGuid);
    command->SetPanel(panel);
    panel->Initialize(std::move(data));
    panel->ShowPanel(showInstance);
    m_panels[panelGuid] = panel;
    if (showAction) showAction();
    m_eventPanelShow.Invoke(*panel);
    command->Complete(true);
    return command;
}

std::shared_ptr<PanelCommand> UIManager::HidePanel(const std::string& panelGuid, Action hideAction, bool hideInstance) {
    UIPanel* panel = TryGetPanel(panelGuid);
    if (!panel) return nullptr;
    m_requests.push_back({PanelCommandKind::Hide, panelGuid, nullptr});
    auto command = std::make_shared<PanelCommand>(PanelCommandKind::Hide, panelGuid);
    command->SetPanel(panel);
    panel->HidePanel(hideInstance);
    ENGINE_CHECK_V(m_signalBus, command, "the UI manager hides panels before it was injected");
    m_signalBus->TryFire(StartHidePanelSignal{panel, command});
    if (command->Canceled()) return command;
    m_panels.erase(panelGuid);
    panel->DeInitialize();
    if (hideAction) hideAction();
    m_eventPanelHide.Invoke(*panel);
    Destroy(panel->GetGameObject());
    command->Complete(true);
    return command;
}

bool UIManager::IsShow(const std::string& panelGuid) const {
    UIPanel* panel = TryGetPanel(panelGuid);
    return panel && panel->State() == PanelState::Show;
}

UIPanel* UIManager::TryGetPanel(const std::string& panelGuid) const {
    auto it = m_panels.find(panelGuid);
    return it != m_panels.end() ? it->second.Get() : nullptr;
}

std::shared_ptr<PanelCommand> UIManager::UpdatePanel(const std::string& panelGuid, UIPanelDataPtr data) {
    UIPanel* panel = TryGetPanel(panelGuid);
    if (!panel) return nullptr;
    m_requests.push_back({PanelCommandKind::Update, panelGuid, data});
    auto command = std::make_shared<PanelCommand>(PanelCommandKind::Update, panelGuid);
    command->SetPanel(panel);
    panel->UpdatePanel(std::move(data));
    command->Complete(true);
    return command;
}

}  // namespace Tolmo::UI
