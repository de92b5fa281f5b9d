// The one manager of the interface's panels. Panels are named by asset key, or by class through the panel
// registry (class full name → asset key); every request becomes a panel command that starts on the next
// frame. The manager keeps the registered (shown) panels, the commands in progress — so a repeated show of
// a panel still loading joins the running command and a hide cancels a show not yet finished — and the
// sorting layers the panels live on.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/IInjectable.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/di/DiFwd.h"
#include "platform/di/TypeName.h"
#include "platform/engine/Check.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineFwd.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "tolmo/ui/PanelCommands.h"
#include "tolmo/ui/PanelLayer.h"
#include "tolmo/ui/PanelRegistry.h"
#include "tolmo/ui/UIPanel.h"
#include "tolmo/ui/UIPanelData.h"

namespace Tolmo::UI {

class UIManager final : public platform::engine::Component, public platform::assets::IInjectable {
public:
    static constexpr std::string_view kTypeName = "UIManager";
    using Action = std::function<void()>;

    // Editor-set.
    platform::engine::Ref<platform::engine::Camera> m_uiCamera;
    // Keys of the panels shown when the manager starts, in order.
    std::vector<std::string> m_startPanels;
    platform::engine::Ref<platform::engine::Transform> m_layersRoot;
    // The template of one layer; its root carries a PanelLayer.
    std::shared_ptr<const platform::assets::ObjectTemplate> m_panelLayerPrefab;

    platform::engine::Camera* UiCamera() const { return m_uiCamera.Get(); }
    // The project's signal bus, on which the panel signals are declared.
    platform::di::SignalBus* Signals() const { return m_signalBus; }

    // Takes the command factories and builds the panel registry.
    void Inject(platform::di::DiContainer& container) override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // ---- Panel registry
    const PanelTable& PanelRegistry() const { return m_registry; }
    // The key of a class full name; a class the registry does not name is a wiring fault (empty key).
    std::string GetPanelKey(std::string_view fullTypeName) const;
    template <class T>
    std::string GetPanelKey() const;

    // ---- By asset key
    // An update command when the panel is shown; the running show when one is in progress; else a new show.
    PanelCommandPtr ShowPanel(const std::string& panelGuid, UIPanelDataPtr data = {},
                              platform::di::DiContainer* injectContainer = nullptr, Action showAction = {},
                              bool showInstance = false);
    // The same with a container asked for when the panel is made (see ContainerSource); an empty source
    // stands for the manager's own container.
    PanelCommandPtr ShowPanelFrom(const std::string& panelGuid, UIPanelDataPtr data, ContainerSource injectContainer,
                                  Action showAction = {}, bool showInstance = false);
    // Cancels a show in progress; hides the registered panel. The hide command, or null when nothing hides.
    PanelCommandPtr HidePanel(const std::string& panelGuid, Action hideAction = {}, bool hideInstance = false);
    bool IsShow(const std::string& panelGuid) const;
    void LoadPanel(const std::string& panelGuid, std::function<void(bool)> onLoadAction);
    UIPanel* TryGetPanel(const std::string& panelGuid) const;
    // Null when no panel of that key is registered.
    PanelCommandPtr UpdatePanel(const std::string& panelGuid, UIPanelDataPtr data);
    // Replaces the registered panel of one key by a panel of another; null when the first is not registered.
    // When the new template cannot be loaded the old panel stays shown and registered.
    PanelCommandPtr ChangePanel(const std::string& hidePanelGuid, const std::string& showPanelGuid,
                                UIPanelDataPtr data = {}, platform::di::DiContainer* injectContainer = nullptr,
                                Action changeAction = {}, bool changeInstance = false);

    // ---- By panel class (T::kFullTypeName names it in the registry)
    template <class T>
    PanelCommandPtr ShowPanel(UIPanelDataPtr data = {}, platform::di::DiContainer* injectContainer = nullptr,
                              Action showAction = {}, bool showInstance = false) {
        const std::string key = GetPanelKey<T>();
        if (key.empty()) return nullptr;
        return ShowPanel(key, std::move(data), injectContainer, std::move(showAction), showInstance);
    }
    template <class T>
    PanelCommandPtr HidePanel(Action hideAction = {}, bool hideInstance = false) {
        const std::string key = GetPanelKey<T>();
        if (key.empty()) return nullptr;
        return HidePanel(key, std::move(hideAction), hideInstance);
    }
    template <class T>
    bool IsShow() const {
        const std::string key = GetPanelKey<T>();
        return !key.empty() && IsShow(key);
    }
    template <class T>
    PanelCommandPtr UpdatePanel(UIPanelDataPtr data) {
        const std::string key = GetPanelKey<T>();
        if (key.empty()) return nullptr;
        return UpdatePanel(key, std::move(data));
    }
    // The registered panel of that key if it is a T.
    template <class T>
    T* TryGetPanel(const std::string& panelGuid) const {
        return dynamic_cast<T*>(TryGetPanel(panelGuid));
    }
    // The first registered panel that is a T.
    template <class T>
    T* TryGetPanel() const {
        for (const auto& [key, panel] : m_panels) {
            if (auto* typed = dynamic_cast<T*>(panel.Get())) return typed;
        }
        return nullptr;
    }
    template <class T1, class T2>
    PanelCommandPtr ChangePanel(UIPanelDataPtr data = {}, platform::di::DiContainer* injectContainer = nullptr,
                                Action changeAction = {}, bool changeInstance = false) {
        const std::string from = GetPanelKey<T1>();
        const std::string to = GetPanelKey<T2>();
        if (from.empty() || to.empty()) return nullptr;
        return ChangePanel(from, to, std::move(data), injectContainer, std::move(changeAction), changeInstance);
    }

    // ---- Layers
    PanelLayer& GetOrCreateLayer(int order);
    PanelLayer* TryGetLayer(int order) const;
    // Drops the layer when no panel is left on it.
    void TryDestroyLayer(PanelLayer& layer);
    size_t LayerCount() const { return m_layers.size(); }
    platform::engine::Transform* LayersRoot() const;

    // ---- Events
    platform::engine::EventSink<UIPanel&> EventPanelShow() { return m_eventPanelShow.Sink(); }
    platform::engine::EventSink<UIPanel&> EventPanelHide() { return m_eventPanelHide.Sink(); }
    // With the replaced panel, while it still exists.
    platform::engine::EventSink<UIPanel&> EventPanelChange() { return m_eventPanelChange.Sink(); }

    // Every command the manager makes, as it is made (before it runs): for tools that follow the interface.
    platform::engine::EventSink<PanelCommand&> CommandIssued() { return m_commandIssued.Sink(); }

    size_t CommandsInProgress() const { return m_commands.size(); }
    size_t RegisteredCount() const { return m_panels.size(); }

private:
    struct InProgress {
        PanelCommandPtr command;
        platform::engine::Connection completed;
    };

    template <class TCommand>
    std::shared_ptr<TCommand> FindInProgress(const std::string& panelGuid) const;
    // Adds the command to those in progress; `onCompleted` runs once, at its first report.
    void Track(const PanelCommandPtr& command, std::function<void(bool)> onCompleted);
    void Untrack(const PanelCommand* command);
    void BuildRegistry();

    platform::di::DiContainer* m_container = nullptr;
    platform::di::SignalBus* m_signalBus = nullptr;
    LoadPanelCommand::Factory* m_loadFactory = nullptr;
    ShowPanelCommand::Factory* m_showFactory = nullptr;
    HidePanelCommand::Factory* m_hideFactory = nullptr;
    UnloadPanelCommand::Factory* m_unloadFactory = nullptr;
    ChangePanelCommand::Factory* m_changeFactory = nullptr;
    UpdatePanelCommand::Factory* m_updateFactory = nullptr;

    PanelTable m_registry;
    std::map<int, platform::engine::Ref<PanelLayer>> m_layers;
    std::map<std::string, platform::engine::Ref<UIPanel>> m_panels;
    std::vector<platform::engine::Ref<UIPanel>> m_tickSnapshot;
    std::vector<InProgress> m_commands;
    platform::engine::Event<UIPanel&> m_eventPanelShow;
    platform::engine::Event<UIPanel&> m_eventPanelHide;
    platform::engine::Event<UIPanel&> m_eventPanelChange;
    platform::engine::Event<PanelCommand&> m_commandIssued;
};

// The registry name of a panel class; "Name null for type {0}" for a class that carries none.
template <class T>
std::string PanelFullName() {
    if constexpr (requires { T::kFullTypeName; }) {
        return std::string(T::kFullTypeName);
    } else {
        ENGINE_FAIL("Name null for type " + platform::di::TypeName<T>());
        return {};
    }
}

template <class T>
std::string UIManager::GetPanelKey() const {
    const std::string name = PanelFullName<T>();
    if (name.empty()) return {};
    return GetPanelKey(name);
}

}  // namespace Tolmo::UI
